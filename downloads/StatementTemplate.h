#pragma once
// A payment statement template: the layout of one kind of statement file (a
// row of tblFileStructureHeader keyed by TAG_TYPE) and where each value of a
// line goes (its rows of tblFileStructureDetail).

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace dao {
class Database;
}

namespace downloads {

// One field of a statement line.
struct TemplateField {
    int fieldNum = 0;
    QString fieldName;     // TAG_FIELD_NAME: the field of the statement table
    int length = 0;        // TAG_FIELD_LENGTH: the column's width in a fixed-width line
    QString fieldType;     // TAG_FIELD_TYPE: "NUMBER", "CDATE" or empty
    bool required = false; // TAG_PREPROCESS: a line with this value empty is not imported
    int columnNum = 0;     // TAG_COLUMN_NUM: the column of the line (of the sheet), from 0
};

struct StatementTemplate {
    QString tagType;
    QString filePrefix;
    long fileCounter = 0;
    QString updateTable;
    bool fixedFile = false;
    bool discardHeader = false;
    bool preprocess = false;
    QString preprocessStart;
    QString preprocessEnd;
    bool inputEndingPeriod = false;
    // 1: an Excel 5.0 or 97 workbook, whose columns the fields name as a
    // text statement's; its first row is the header when DISCARD_HEADER says
    // so, and the PREPROCESS markers are read in the rows' first cells.
    int fileType = 0;
    // The separator of a delimited line; a spreadsheet template's names the
    // sheet the statement is on (empty: the workbook's first sheet).
    QString delimiter;
    QList<TemplateField> fields;  // in the order of their keys
};

// The names of the templates, in order.
QStringList templateNames(dao::Database& db);

// Reads the template named `tagType` (any case). Raises when it has no header
// row, and when it names a table that is no statement table or a field that
// its table does not have: a template is data, and what it names goes into
// the import's statement only once it is known to be one of the table's own.
StatementTemplate loadTemplate(dao::Database& db, const QString& tagType);

// The error numbers of the template and import errors.
constexpr long TemplateNotFound = 3078;     // the engine's "cannot find the input table or query"
constexpr long TemplateInvalid = 3265;      // the engine's "item not found in this collection"

} // namespace downloads
