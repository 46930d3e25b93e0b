#pragma once
// The files an import reads: an Access database (through mdbtools), an Excel
// 5.0 or 97 workbook (through freexl, one table per sheet, the first row
// naming the columns) and an SQLite database, the program's own format. Each
// is read whole into memory: import files are a shop's customer or stock
// lists, not whole ledgers.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <memory>

namespace qximport {

// One column of a source table: its name, the engine type code (the codes of
// platform/dao/FieldTypes.h) and its size as the engine reports it.
struct SourceField {
    QString name;
    int type = 0;
    int size = 0;
};

struct SourceTable {
    QString name;
    QList<SourceField> fields;
    QList<QVariantList> rows;  // one value per field; Null is a null QVariant

    // The position of a field by name (any case), -1 when missing.
    int fieldIndex(const QString& fieldName) const;
};

class SourceFile {
public:
    virtual ~SourceFile() = default;
    // Every table of the file in the file's own order, system tables among them.
    virtual QStringList tableNames() const = 0;
    // A table's columns and rows; the engine's 3078 when there is none of that name.
    virtual SourceTable readTable(const QString& name) const = 0;
};

// The source formats of the wizard's format box, in their order.
inline const QString FormatAccess = QStringLiteral("ACCESS");
inline const QString FormatExcel5 = QStringLiteral("EXCEL 5.0");
inline const QString FormatExcel97 = QStringLiteral("EXCEL 8.0/97");
QStringList sourceFormats();

// Opens a source file by the format's rule: the two Excel formats read a
// workbook; any other format text reads a database, an SQLite file when the
// file is one, otherwise an Access file. Raises 3024 for a missing file and
// 3343 for a file that is not of the format.
std::unique_ptr<SourceFile> openSourceFile(const QString& format, const QString& path);

// The column types a workbook's columns get, decided from their cells below
// the header row: numbers only -> Double (size 8); dates or times only ->
// Date/Time (size 8); text, a mix, or no value at all -> Text of size 255.
// A header cell left empty names the column "F" followed by its number from 1.
std::unique_ptr<SourceFile> openWorkbook(const QString& path);
// The cells of one sheet of a workbook as they stand, row by row from the
// sheet's first row, with no row taken for names: a number as a double, a date
// or time as a QDateTime, text as a QString, an empty cell Null. `sheet`
// names the sheet in any case; empty: the first. Raises as openWorkbook, and
// 3078 for a sheet the workbook does not have.
QList<QVariantList> readWorkbookSheet(const QString& path, const QString& sheet);
std::unique_ptr<SourceFile> openAccessFile(const QString& path);
std::unique_ptr<SourceFile> openSqliteFile(const QString& path);

} // namespace qximport
