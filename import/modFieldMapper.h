#pragma once
// The catalogue of an import: the type vocabulary (names of the engine's field
// types, which source type may go into which target type, the size check of
// text fields), the fixed-width field line the two field lists show, the
// calling applications and their target tables, and the listing of a source
// file's tables and of a table's fields.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>

namespace dao {
class Database;
}

namespace qximport {

struct SourceField;
class DataObject;

// The name of an engine field type code; "Not Recognized" for any code the
// import does not know (currency among them).
QString FieldTypeName(int type);
// "N/A" for 256 or more, otherwise the number.
QString FieldSizeText(long size);
// Text padded with spaces or cut to exactly `width` characters.
QString PadField(const QString& text, int width);

// Results of FieldTypesCompatible.
constexpr int Refused = 0;
constexpr int Compatible = 1;
constexpr int PossibleLoss = 2;
int FieldTypesCompatible(const QString& sourceType, const QString& targetType);
// Only a Text-to-Text pair is checked: the target's size must be at least the
// source's. A size text counts by its leading number ("N/A" and "" are 0).
bool TextSizeFits(const QString& sourceType, const QString& targetType, const QString& sourceSize,
                  const QString& targetSize);

// The number a size text starts with; 0 for "N/A" and "".
long sizeTextNumber(const QString& text);

// The 34-character line of a field: name (21), space, type (8), space, size (3).
QString fieldLine(const QString& name, int type, long size);
// The parts of a field line, read back by position and trimmed.
QString lineFieldName(const QString& line);
QString lineTypeColumn(const QString& line);
QString lineSizeText(const QString& line);
// The type name whose first eight characters stand in the line's type column.
QString lineTypeName(const QString& line);

// True for a table the source listing leaves out: a name beginning with "MSYS"
// or "SYS", in any case.
bool isSystemTableName(const QString& name);

// The calling applications the library knows.
struct CallingApplication {
    QString name;           // the name the caller gives, compared exactly
    QString shownText;      // the text of the "To Application" box
    QString databaseMember; // the member of the data object holding its database
    QStringList targetTables;
};
// The entry for a name, or nullptr for a name the library does not know.
const CallingApplication* callingApplication(const QString& name);

// The source tables of a file by the format's opening rule, system tables left out.
QStringList sourceTableNames(const QString& format, const QString& path);

// The field lines of a source table and of a target table of a database.
struct FieldList {
    QStringList lines;
    QStringList names;  // the full field names, line by line
};
FieldList sourceFieldList(const QString& format, const QString& path, const QString& table);
FieldList targetFieldList(dao::Database& db, const QString& table);
FieldList fieldList(const QList<SourceField>& fields);

// A table name written between square brackets, a "]" in it doubled.
QString bracketed(const QString& name);

} // namespace qximport
