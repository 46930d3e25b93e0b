#include "platform/dao/sqlite/SqliteValues.h"

#include "platform/dao/FieldTypes.h"
#include "platform/dao/KeyList.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/DateText.h"

#include <limits>
#include <sqlite3.h>

namespace dao {

namespace {

bool isWholeFieldType(int type) { return type == dbByte || type == dbInteger || type == dbLong; }

} // namespace

QString storedRealText(double value)
{
    char text[64];
    sqlite3_snprintf(sizeof text, text, "%!.15g", value);
    return QString::fromLatin1(text);
}

StoredValue storedAt(sqlite3_stmt* stmt, int column)
{
    // One call for the column (each sqlite3_column_ call takes the
    // connection's lock); the value's own functions need none.
    sqlite3_value* value = sqlite3_column_value(stmt, column);
    StoredValue v;
    v.storage = sqlite3_value_type(value);
    switch (v.storage) {
    case SQLITE_INTEGER: v.integer = sqlite3_value_int64(value); break;
    case SQLITE_FLOAT: v.real = sqlite3_value_double(value); break;
    case SQLITE_TEXT:
        v.data = reinterpret_cast<const char*>(sqlite3_value_text(value));
        v.size = sqlite3_value_bytes(value);
        break;
    case SQLITE_BLOB:
        v.data = static_cast<const char*>(sqlite3_value_blob(value));
        v.size = sqlite3_value_bytes(value);
        break;
    default: break;
    }
    return v;
}

QVariant readColumn(sqlite3_stmt* stmt, int column, int type)
{
    sqlite3_value* value = sqlite3_column_value(stmt, column);
    // Text in a text column and a whole number in a whole-number column (or
    // an expression's) straight away, as fieldValue gives them: most of the
    // values a walk reads. Everything else by fieldValue.
    switch (sqlite3_value_type(value)) {
    case SQLITE_TEXT:
        if (isTextType(type) || type == dbGUID) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
            return QVariant(QString::fromUtf8(text, sqlite3_value_bytes(value)));
        }
        break;
    case SQLITE_INTEGER:
        if (type == 0 || isWholeFieldType(type)) {
            const qint64 whole = sqlite3_value_int64(value);
            if (whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max()) {
                return QVariant(static_cast<int>(whole));
            }
            return QVariant(static_cast<qlonglong>(whole));
        }
        break;
    default: break;
    }
    return fieldValue(storedAt(stmt, column), type);
}

void bindValue(sqlite3_stmt* stmt, int index, int type, const QVariant& value)
{
    // The value is already in the field's form; the type only matters to normalizeForField.
    Q_UNUSED(type);
    if (!value.isValid() || value.isNull()) { sqlite3_bind_null(stmt, index); return; }
    const int id = value.metaType().id();
    if (value.metaType() == QMetaType::fromType<Currency>()) {
        sqlite3_bind_double(stmt, index, value.value<Currency>().rounded(4).toDouble());
        return;
    }
    if (value.metaType() == QMetaType::fromType<KeyList>()) {
        const QByteArray text = value.value<KeyList>().text();
        sqlite3_bind_text(stmt, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return;
    }
    switch (id) {
    case QMetaType::Bool:
        sqlite3_bind_int(stmt, index, value.toBool() ? -1 : 0);
        return;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        sqlite3_bind_int64(stmt, index, value.toLongLong());
        return;
    case QMetaType::Double: case QMetaType::Float:
        sqlite3_bind_double(stmt, index, value.toDouble());
        return;
    case QMetaType::QDateTime:
        sqlite3_bind_text16(stmt, index, DateText::toCanonical(value.toDateTime()).utf16(), -1, SQLITE_TRANSIENT);
        return;
    case QMetaType::QDate:
        sqlite3_bind_text16(stmt, index, DateText::toCanonical(value.toDate()).utf16(), -1, SQLITE_TRANSIENT);
        return;
    case QMetaType::QTime:
        sqlite3_bind_text16(stmt, index,
                            DateText::toCanonical(DateText::makeDateTime(DateText::zeroDate(), value.toTime())).utf16(),
                            -1, SQLITE_TRANSIENT);
        return;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        sqlite3_bind_blob(stmt, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QString text = value.toString();
        sqlite3_bind_text16(stmt, index, text.utf16(), static_cast<int>(text.size() * 2), SQLITE_TRANSIENT);
        return;
    }
    }
}

int bindNamedValues(sqlite3_stmt* stmt, const QVariantMap& values)
{
    int missing = 0;
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(stmt, i);
        const QString key = name ? QString::fromUtf8(name + 1) : QString();
        auto found = values.constFind(key);
        for (auto it = values.constBegin(); found == values.constEnd() && it != values.constEnd(); ++it) {
            if (name && it.key().compare(key, Qt::CaseInsensitive) == 0) { found = it; }
        }
        if (!name || found == values.constEnd()) {
            ++missing;
            continue;
        }
        bindValue(stmt, i, 0, found.value());
    }
    return missing;
}

} // namespace dao
