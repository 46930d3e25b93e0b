#include "import/ImportSource.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/sqlite/DatabaseFile.h"
#include "platform/dao/Field.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/TableDef.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <freexl.h>
#include <mdbtools.h>

namespace qximport {

int SourceTable::fieldIndex(const QString& fieldName) const
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].name.compare(fieldName, Qt::CaseInsensitive) == 0) { return i; }
    }
    return -1;
}

QStringList sourceFormats()
{
    return {FormatAccess, FormatExcel5, FormatExcel97};
}

namespace {

constexpr long UnrecognizedFormat = 3343;

[[noreturn]] void raiseNotOfFormat(const QString& path)
{
    dao::raiseWith(UnrecognizedFormat, QStringLiteral("Unrecognized database format '%1'.").arg(path));
}

void requireFile(const QString& path)
{
    if (path.trimmed().isEmpty() || !QFileInfo(path).isFile()) { dao::raise(dao::Err::FileNotFound, path); }
}

// ---- SQLite files ----------------------------------------------------------

class SqliteSourceFile : public SourceFile {
public:
    explicit SqliteSourceFile(std::shared_ptr<dao::Database> db) : m_db(std::move(db)) {}

    QStringList tableNames() const override
    {
        QStringList names;
        for (const dao::TableDef& table : m_db->TableDefs()) { names.append(table.Name()); }
        return names;
    }

    SourceTable readTable(const QString& name) const override
    {
        if (!m_db->objectName(name)) { dao::raise(dao::Err::NoSuchObject, name); }
        auto rs = m_db->OpenRecordset(name, dao::dbOpenSnapshot);
        SourceTable table;
        table.name = name;
        for (int i = 0; i < rs->FieldCount(); ++i) {
            const dao::Field& f = rs->Fields(i);
            table.fields.append({f.Name(), f.Type(), f.Size()});
        }
        while (!rs->EOF_()) {
            QVariantList row;
            for (int i = 0; i < rs->FieldCount(); ++i) { row.append(rs->Fields(i).Value()); }
            table.rows.append(row);
            rs->MoveNext();
        }
        return table;
    }

private:
    std::shared_ptr<dao::Database> m_db;
};

// ---- Excel workbooks ---------------------------------------------------------

struct WorkbookCloser {
    void operator()(const void* handle) const { freexl_close(handle); }
};
using WorkbookHandle = std::unique_ptr<const void, WorkbookCloser>;

enum class CellKind { Empty, Number, Date, Text };

CellKind kindOf(const FreeXL_CellValue& cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
    case FREEXL_CELL_DOUBLE: return CellKind::Number;
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME: return CellKind::Date;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: return CellKind::Text;
    default: return CellKind::Empty;
    }
}

QVariant cellValue(const FreeXL_CellValue& cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT: return double(cell.value.int_value);
    case FREEXL_CELL_DOUBLE: return cell.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: return QString::fromUtf8(cell.value.text_value);
    case FREEXL_CELL_DATE:
        return QDateTime(QDate::fromString(QString::fromLatin1(cell.value.text_value), Qt::ISODate), QTime(0, 0));
    case FREEXL_CELL_DATETIME:
        return QDateTime::fromString(QString::fromLatin1(cell.value.text_value), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case FREEXL_CELL_TIME:
        return QDateTime(QDate(1899, 12, 30), QTime::fromString(QString::fromLatin1(cell.value.text_value),
                                                                 QStringLiteral("HH:mm:ss")));
    default: return QVariant();
    }
}

// A number in a text column reads as its shortest text.
QString numberText(double value)
{
    return QString::number(value, 'g', 15);
}

class WorkbookSourceFile : public SourceFile {
public:
    explicit WorkbookSourceFile(QString path) : m_path(std::move(path))
    {
        WorkbookHandle handle = open();
        unsigned int count = 0;
        if (freexl_get_info(handle.get(), FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) { raiseNotOfFormat(m_path); }
        for (unsigned short i = 0; i < count; ++i) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(handle.get(), i, &name) != FREEXL_OK || !name) { raiseNotOfFormat(m_path); }
            m_sheets.append(QString::fromUtf8(name));
        }
    }

    QStringList tableNames() const override { return m_sheets; }

    SourceTable readTable(const QString& name) const override
    {
        const int sheet = sheetIndex(name);
        WorkbookHandle handle = open();
        const QList<QList<FreeXL_CellValue>> cells = readCells(handle, sheet);

        SourceTable table;
        table.name = m_sheets[sheet];
        if (cells.isEmpty()) { return table; }
        const unsigned int rows = static_cast<unsigned int>(cells.size());
        const unsigned short columns = static_cast<unsigned short>(cells[0].size());
        // Text cells point into the handle's strings: take every value before it closes.
        for (unsigned short c = 0; c < columns; ++c) {
            const FreeXL_CellValue& head = cells[0][c];
            QString fieldName = kindOf(head) == CellKind::Empty ? QString()
                                : kindOf(head) == CellKind::Number ? numberText(cellValue(head).toDouble())
                                                                   : cellValue(head).toString();
            if (fieldName.trimmed().isEmpty()) { fieldName = QStringLiteral("F%1").arg(c + 1); }
            bool numbers = false, dates = false, texts = false;
            for (unsigned int r = 1; r < rows; ++r) {
                switch (kindOf(cells[r][c])) {
                case CellKind::Number: numbers = true; break;
                case CellKind::Date: dates = true; break;
                case CellKind::Text: texts = true; break;
                case CellKind::Empty: break;
                }
            }
            SourceField field{fieldName, dao::dbText, 255};
            if (numbers && !dates && !texts) {
                field = {fieldName, dao::dbDouble, 8};
            } else if (dates && !numbers && !texts) {
                field = {fieldName, dao::dbDate, 8};
            }
            table.fields.append(field);
        }
        for (unsigned int r = 1; r < rows; ++r) {
            QVariantList row;
            for (unsigned short c = 0; c < columns; ++c) {
                const FreeXL_CellValue& cell = cells[r][c];
                QVariant value = cellValue(cell);
                if (table.fields[c].type == dao::dbText && value.isValid()) {
                    if (kindOf(cell) == CellKind::Number) {
                        value = numberText(value.toDouble());
                    } else if (kindOf(cell) == CellKind::Date) {
                        value = QString::fromLatin1(cell.value.text_value);
                    }
                }
                row.append(value);
            }
            table.rows.append(row);
        }
        return table;
    }

    // The sheet's cells as they stand, row by row (empty: the first sheet).
    QList<QVariantList> cellRows(const QString& name) const
    {
        const int sheet = name.isEmpty() ? 0 : sheetIndex(name);
        if (m_sheets.isEmpty()) { dao::raise(dao::Err::NoSuchObject, name); }
        WorkbookHandle handle = open();
        QList<QVariantList> rows;
        for (const QList<FreeXL_CellValue>& line : readCells(handle, sheet)) {
            QVariantList row;
            for (const FreeXL_CellValue& cell : line) { row.append(cellValue(cell)); }
            rows.append(row);
        }
        return rows;
    }

private:
    int sheetIndex(const QString& name) const
    {
        int sheet = -1;
        for (int i = 0; i < m_sheets.size(); ++i) {
            if (m_sheets[i].compare(name, Qt::CaseInsensitive) == 0) { sheet = i; }
        }
        if (sheet < 0) { dao::raise(dao::Err::NoSuchObject, name); }
        return sheet;
    }

    // The cells of a sheet, valid while `handle` stays open.
    QList<QList<FreeXL_CellValue>> readCells(const WorkbookHandle& handle, int sheet) const
    {
        if (freexl_select_active_worksheet(handle.get(), static_cast<unsigned short>(sheet)) != FREEXL_OK) {
            raiseNotOfFormat(m_path);
        }
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_worksheet_dimensions(handle.get(), &rows, &columns) != FREEXL_OK) { raiseNotOfFormat(m_path); }
        QList<QList<FreeXL_CellValue>> cells;
        for (unsigned int r = 0; r < rows; ++r) {
            QList<FreeXL_CellValue> line;
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue cell{};
                if (freexl_get_cell_value(handle.get(), r, c, &cell) != FREEXL_OK) { cell.type = FREEXL_CELL_NULL; }
                line.append(cell);
            }
            cells.append(line);
        }
        return cells;
    }

    WorkbookHandle open() const
    {
        const void* raw = nullptr;
        const int rc = freexl_open(QFile::encodeName(m_path).constData(), &raw);
        WorkbookHandle handle(raw);
        if (rc != FREEXL_OK) { raiseNotOfFormat(m_path); }
        unsigned int password = 0;
        if (freexl_get_info(raw, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password != FREEXL_BIFF_PLAIN) {
            raiseNotOfFormat(m_path);
        }
        return handle;
    }

    QString m_path;
    QStringList m_sheets;
};

// ---- Access files --------------------------------------------------------------

struct MdbCloser {
    void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};
struct MdbTableCloser {
    void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};

// The engine's type code of an Access column: the codes 1 to 12 and 15 are the
// engine's own; a decimal column is 20 and anything else (attachment and
// multi-value columns among them) counts as no known type.
int accessFieldType(int mdbType)
{
    if ((mdbType >= MDB_BOOL && mdbType <= MDB_MEMO) || mdbType == MDB_REPID) { return mdbType; }
    if (mdbType == MDB_NUMERIC) { return dao::dbDecimal; }
    return 0;
}

QVariant accessValue(int type, const QByteArray& text)
{
    const QString s = QString::fromUtf8(text);
    switch (type) {
    case dao::dbBoolean: return s == QLatin1String("1") || s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    case dao::dbByte:
    case dao::dbInteger:
    case dao::dbLong: return s.toLongLong();
    case dao::dbSingle:
    case dao::dbDouble:
    case dao::dbCurrency:
    case dao::dbDecimal: return s.toDouble();
    case dao::dbDate: {
        QDateTime when = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return when.isValid() ? QVariant(when) : QVariant(s);
    }
    case dao::dbLongBinary: return text;
    default: return s;
    }
}

class AccessSourceFile : public SourceFile {
public:
    explicit AccessSourceFile(const QString& path) : m_mdb(mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS))
    {
        if (!m_mdb) { raiseNotOfFormat(path); }
        mdb_set_date_fmt(m_mdb.get(), "%Y-%m-%d %H:%M:%S");
        if (!mdb_read_catalog(m_mdb.get(), MDB_TABLE)) { raiseNotOfFormat(path); }
    }

    QStringList tableNames() const override
    {
        QStringList names;
        for (unsigned int i = 0; i < m_mdb->num_catalog; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(m_mdb->catalog, i));
            if (entry->object_type == MDB_TABLE) { names.append(QString::fromUtf8(entry->object_name)); }
        }
        return names;
    }

    SourceTable readTable(const QString& name) const override
    {
        MdbCatalogEntry* found = nullptr;
        for (unsigned int i = 0; i < m_mdb->num_catalog; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(m_mdb->catalog, i));
            if (entry->object_type == MDB_TABLE
                && QString::fromUtf8(entry->object_name).compare(name, Qt::CaseInsensitive) == 0) {
                found = entry;
            }
        }
        if (!found) { dao::raise(dao::Err::NoSuchObject, name); }
        std::unique_ptr<MdbTableDef, MdbTableCloser> def(mdb_read_table(found));
        if (!def) { dao::raise(dao::Err::NoSuchObject, name); }
        mdb_read_columns(def.get());
        mdb_rewind_table(def.get());

        SourceTable table;
        table.name = QString::fromUtf8(found->object_name);
        const int count = static_cast<int>(def->num_cols);
        std::vector<QByteArray> buffers(count);
        std::vector<int> lengths(count, 0);
        // Jet 4 keeps text as two bytes a character; its sizes are characters.
        const int textBytes = m_mdb->f->jet_version == MDB_VER_JET3 ? 1 : 2;
        for (int c = 0; c < count; ++c) {
            auto* column = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, c));
            const int type = accessFieldType(column->col_type);
            const int size = type == dao::dbText ? column->col_size / textBytes : column->col_size;
            table.fields.append({QString::fromUtf8(column->name), type, size});
            buffers[c].resize(MDB_BIND_SIZE);
            mdb_bind_column(def.get(), c + 1, buffers[c].data(), &lengths[c]);
        }
        while (mdb_fetch_row(def.get())) {
            QVariantList row;
            for (int c = 0; c < count; ++c) {
                // An unset value binds no bytes: mdbtools tells Null apart from
                // an empty text only by its length.
                if (lengths[c] <= 0) {
                    row.append(QVariant());
                } else {
                    row.append(accessValue(table.fields[c].type, QByteArray(buffers[c].constData(), lengths[c])));
                }
            }
            table.rows.append(row);
        }
        return table;
    }

private:
    std::unique_ptr<MdbHandle, MdbCloser> m_mdb;
};

} // namespace

std::unique_ptr<SourceFile> openWorkbook(const QString& path)
{
    requireFile(path);
    return std::make_unique<WorkbookSourceFile>(path);
}

QList<QVariantList> readWorkbookSheet(const QString& path, const QString& sheet)
{
    requireFile(path);
    return WorkbookSourceFile(path).cellRows(sheet);
}

std::unique_ptr<SourceFile> openAccessFile(const QString& path)
{
    requireFile(path);
    return std::make_unique<AccessSourceFile>(path);
}

std::unique_ptr<SourceFile> openSqliteFile(const QString& path)
{
    requireFile(path);
    return std::make_unique<SqliteSourceFile>(dao::Database::open(path, true));
}

std::unique_ptr<SourceFile> openSourceFile(const QString& format, const QString& path)
{
    if (format == FormatExcel5 || format == FormatExcel97) { return openWorkbook(path); }
    requireFile(path);
    if (dao::file::isDatabase(path)) { return openSqliteFile(path); }
    return openAccessFile(path);
}

} // namespace qximport
