#include "platform/accounting/SdkRecord.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonValue>
#include <cmath>

namespace accounting {

bool Record::has(const QString& name) const
{
    const QJsonValue value = m_elements.value(name);
    return !value.isUndefined() && !value.isNull();
}

QString Record::text(const QString& name) const
{
    const QJsonValue value = m_elements.value(name);
    if (value.isString()) { return value.toString(); }
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (std::trunc(d) == d && std::fabs(d) < 9.0e15) { return QString::number(qint64(d)); }
        return QString::number(d, 'g', 17);
    }
    if (value.isBool()) { return value.toBool() ? QStringLiteral("true") : QStringLiteral("false"); }
    return QString();
}

qint64 Record::number(const QString& name, qint64 absent) const
{
    const QJsonValue value = m_elements.value(name);
    if (value.isDouble()) { return qint64(value.toDouble()); }
    if (value.isString()) {
        bool ok = false;
        const qint64 n = value.toString().trimmed().toLongLong(&ok);
        if (ok) { return n; }
    }
    return absent;
}

bool Record::flag(const QString& name) const
{
    const QJsonValue value = m_elements.value(name);
    if (value.isBool()) { return value.toBool(); }
    if (value.isString()) { return value.toString().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0; }
    return false;
}

Record Record::record(const QString& name) const
{
    return Record(m_elements.value(name).toObject());
}

QList<Record> Record::list(const QString& name) const
{
    QList<Record> out;
    const QJsonArray items = m_elements.value(name).toArray();
    out.reserve(items.size());
    for (const QJsonValue& item : items) { out.append(Record(item.toObject())); }
    return out;
}

QStringList Record::texts(const QString& name) const
{
    QStringList out;
    const QJsonArray items = m_elements.value(name).toArray();
    for (const QJsonValue& item : items) { out.append(item.toString()); }
    return out;
}

void Record::setText(const QString& name, const QString& value) { m_elements.insert(name, value); }

void Record::setNumber(const QString& name, qint64 value) { m_elements.insert(name, double(value)); }

void Record::setFlag(const QString& name, bool value) { m_elements.insert(name, value); }

void Record::setRecord(const QString& name, const Record& value) { m_elements.insert(name, value.json()); }

void Record::setTexts(const QString& name, const QStringList& values)
{
    m_elements.insert(name, QJsonArray::fromStringList(values));
}

void Record::appendToList(const QString& name, const Record& value)
{
    QJsonArray items = m_elements.value(name).toArray();
    items.append(value.json());
    m_elements.insert(name, items);
}

Record Record::reference(const QString& listId)
{
    Record ref;
    ref.setText(QStringLiteral("ListID"), listId);
    return ref;
}

} // namespace accounting
