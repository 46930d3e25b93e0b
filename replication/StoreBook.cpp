#include "replication/StoreBook.h"

#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/DateText.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <algorithm>

namespace replication {

std::optional<QString> canonicalValue(const QVariant& v, int daoType)
{
    if (!v.isValid() || v.isNull()) { return std::nullopt; }
    switch (daoType) {
    case dao::dbBoolean: {
        bool number = false;
        const double d = v.toDouble(&number);
        if (v.metaType().id() == QMetaType::Bool) { return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0"); }
        if (number) { return d != 0 ? QStringLiteral("-1") : QStringLiteral("0"); }
        return v.toString();
    }
    case dao::dbByte:
    case dao::dbInteger:
    case dao::dbLong:
    case dao::dbBigInt: {
        bool number = false;
        const qlonglong whole = v.toLongLong(&number);
        return number ? QString::number(whole) : v.toString();
    }
    case dao::dbCurrency:
        if (v.metaType() == QMetaType::fromType<Currency>()) { return v.value<Currency>().toString(); }
        if (const auto amount = Currency::parse(v.toString())) { return amount->toString(); }
        return v.toString();
    case dao::dbSingle: {
        // A Single is kept as a double by the store and as a real by the
        // master: the same value at a Single's precision.
        bool number = false;
        const double d = v.toDouble(&number);
        return number ? QString::number(double(float(d)), 'g', 9) : v.toString();
    }
    case dao::dbDouble:
    case dao::dbFloat:
    case dao::dbNumeric:
    case dao::dbDecimal: {
        bool number = false;
        const double d = v.toDouble(&number);
        return number ? QString::number(d, 'g', 17) : v.toString();
    }
    case dao::dbDate:
    case dao::dbTime:
    case dao::dbTimeStamp:
        if (v.metaType().id() == QMetaType::QDateTime) { return DateText::toCanonical(v.toDateTime()); }
        if (const auto date = DateText::fromCanonical(v.toString())) { return DateText::toCanonical(*date); }
        return v.toString();
    case dao::dbBinary:
    case dao::dbVarBinary:
    case dao::dbLongBinary:
        if (v.metaType().id() == QMetaType::QByteArray) { return QString::fromLatin1(v.toByteArray().toHex()); }
        return v.toString();
    default: return v.toString();
    }
}

StoreBook::StoreBook(std::shared_ptr<dao::Database> db) : m_db(std::move(db)) {}

void StoreBook::ensure()
{
    // Asked before each table's exchange, and made once: a definition
    // statement on the shop's server sets the schema's masked views aside and
    // makes them all again, though the table is there already.
    if (!m_db->objectName(QStringLiteral("qz_sync_base"))) {
        m_db->Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS qz_sync_base (TableName TEXT(64) NOT NULL, RowKey TEXT(255) NOT NULL, "
                                     "MasterVersion BIGINT, RowValues MEMO, PRIMARY KEY (TableName, RowKey))"),
                      QVariantMap{});
    }
    if (!m_db->objectName(QStringLiteral("qz_sync_state"))) {
        m_db->Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS qz_sync_state (TableName TEXT(64) NOT NULL, LocationNum LONG NOT NULL, "
                                     "Seen BIGINT, PRIMARY KEY (TableName, LocationNum))"),
                      QVariantMap{});
    }
}

namespace {

// A base as noted: the field names with their texts, as one JSON object.
BaseRow baseOf(const QStringList& fields, const QVariant& version, const QVariant& values)
{
    BaseRow b;
    b.version = version.toLongLong();
    const QJsonObject noted = QJsonDocument::fromJson(values.toString().toUtf8()).object();
    b.values.reserve(fields.size());
    for (const QString& f : fields) {
        const auto v = noted.constFind(f);
        if (v == noted.constEnd()) {
            b.values.append(FieldText{std::nullopt, false});
        } else {
            b.values.append(FieldText{v->isNull() ? std::nullopt : std::optional<QString>(v->toString()), true});
        }
    }
    return b;
}

void appendJsonString(QString& out, QStringView text)
{
    out += u'"';
    const bool plain = std::all_of(text.begin(), text.end(),
                                   [](QChar ch) { return ch.unicode() >= 0x20 && ch != u'"' && ch != u'\\'; });
    if (plain) {
        out += text;
        out += u'"';
        return;
    }
    for (const QChar ch : text) {
        if (ch == u'"' || ch == u'\\') {
            out += u'\\';
            out += ch;
        } else if (ch.unicode() < 0x20) {
            out += QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            out += ch;
        }
    }
    out += u'"';
}

// The JSON object a base is noted as, written directly: a page notes
// thousands, and a field's value is already text.
QString notedText(const QStringList& fields, const RowImage& image)
{
    QString out;
    out.reserve(fields.size() * 16);
    out += u'{';
    bool first = true;
    for (qsizetype i = 0; i < fields.size() && i < image.size(); ++i) {
        if (!image[i].known) { continue; }
        if (!first) { out += u','; }
        first = false;
        appendJsonString(out, fields[i]);
        out += u':';
        if (image[i].value) {
            appendJsonString(out, *image[i].value);
        } else {
            out += QLatin1String("null");
        }
    }
    out += u'}';
    return out;
}

} // namespace

QHash<QString, BaseRow> StoreBook::bases(const QString& table, const QStringList& fields)
{
    QHash<QString, BaseRow> out;
    auto rs = m_db->OpenRecordset(QStringLiteral("SELECT RowKey, MasterVersion, RowValues FROM qz_sync_base WHERE TableName = :t"),
                                  dao::dbOpenSnapshot, 0, {{QStringLiteral("t"), table}});
    while (!rs->EOF_()) {
        out.insert(rs->Fields(0).Value().toString(), baseOf(fields, rs->Fields(1).Value(), rs->Fields(2).Value()));
        rs->MoveNext();
    }
    rs->Close();
    return out;
}

QHash<QString, BaseRow> StoreBook::bases(const QString& table, const QStringList& fields, const QStringList& rowKeys)
{
    QHash<QString, BaseRow> out;
    constexpr qsizetype kChunk = 500;
    for (qsizetype start = 0; start < rowKeys.size(); start += kChunk) {
        QVariantMap values{{QStringLiteral("t"), table}};
        QStringList params;
        const QStringList chunk = rowKeys.mid(start, kChunk);
        for (qsizetype i = 0; i < chunk.size(); ++i) {
            const QString p = QStringLiteral("k%1").arg(i);
            params.append(u':' + p);
            values.insert(p, chunk[i]);
        }
        auto rs = m_db->OpenRecordset(QStringLiteral("SELECT RowKey, MasterVersion, RowValues FROM qz_sync_base "
                                                     "WHERE TableName = :t AND RowKey IN (%1)")
                                          .arg(params.join(QStringLiteral(", "))),
                                      dao::dbOpenSnapshot, 0, values);
        while (!rs->EOF_()) {
            out.insert(rs->Fields(0).Value().toString(), baseOf(fields, rs->Fields(1).Value(), rs->Fields(2).Value()));
            rs->MoveNext();
        }
        rs->Close();
    }
    return out;
}

void StoreBook::setBases(const QString& table, const QStringList& fields, const QList<std::pair<QString, BaseRow>>& rows)
{
    if (rows.isEmpty()) { return; }
    QList<QVariantList> keys;
    QList<QVariantList> values;
    keys.reserve(rows.size());
    values.reserve(rows.size());
    for (const auto& [rowKey, row] : rows) {
        keys.append({table, rowKey});
        values.append({table, rowKey, row.version, notedText(fields, row.values)});
    }
    // A row's base takes the place of the one noted before, in the engine's
    // own words on either store: the old one goes, the new one comes, together.
    dao::Transaction noting(*m_db);
    m_db->ExecuteEachByPosition(QStringLiteral("DELETE FROM qz_sync_base WHERE TableName = :t AND RowKey = :k"), keys);
    m_db->ExecuteEachByPosition(QStringLiteral("INSERT INTO qz_sync_base (TableName, RowKey, MasterVersion, RowValues) "
                                               "VALUES (:t, :k, :v, :r)"),
                                values);
    noting.commit();
}

std::optional<qlonglong> StoreBook::noted(const QString& table, int location)
{
    auto rs = m_db->OpenRecordset(QStringLiteral("SELECT Seen FROM qz_sync_state WHERE TableName = :t AND LocationNum = :l"),
                                  dao::dbOpenSnapshot, 0, {{QStringLiteral("t"), table}, {QStringLiteral("l"), location}});
    std::optional<qlonglong> out;
    if (!rs->EOF_()) { out = rs->Fields(0).Value().toLongLong(); }
    rs->Close();
    return out;
}

qlonglong StoreBook::seen(const QString& table, int location)
{
    return noted(table, location).value_or(0);
}

bool StoreBook::hasRead(const QString& table, int location)
{
    return noted(table, location).has_value();
}

void StoreBook::setSeen(const QString& table, int location, qlonglong version)
{
    const QVariantMap values{{QStringLiteral("t"), table}, {QStringLiteral("l"), location}, {QStringLiteral("v"), version}};
    dao::Transaction noting(*m_db);
    m_db->Execute(QStringLiteral("DELETE FROM qz_sync_state WHERE TableName = :t AND LocationNum = :l"), values);
    m_db->Execute(QStringLiteral("INSERT INTO qz_sync_state (TableName, LocationNum, Seen) VALUES (:t, :l, :v)"), values);
    noting.commit();
}

} // namespace replication
