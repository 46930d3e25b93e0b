#include "platform/accounting/RequestSet.h"

#include "platform/runtime/AppError.h"

#include <QtCore/QJsonArray>

namespace accounting {

QString requestName(RequestKind kind)
{
    switch (kind) {
    case RequestKind::HostQuery: return QStringLiteral("HostQuery");
    case RequestKind::PreferencesQuery: return QStringLiteral("PreferencesQuery");
    case RequestKind::AccountQuery: return QStringLiteral("AccountQuery");
    case RequestKind::ClassQuery: return QStringLiteral("ClassQuery");
    case RequestKind::VendorQuery: return QStringLiteral("VendorQuery");
    case RequestKind::CustomerQuery: return QStringLiteral("CustomerQuery");
    case RequestKind::SalesRepQuery: return QStringLiteral("SalesRepQuery");
    case RequestKind::ShipMethodQuery: return QStringLiteral("ShipMethodQuery");
    case RequestKind::ItemQuery: return QStringLiteral("ItemQuery");
    case RequestKind::TermsQuery: return QStringLiteral("TermsQuery");
    case RequestKind::InvoiceQuery: return QStringLiteral("InvoiceQuery");
    case RequestKind::PurchaseOrderQuery: return QStringLiteral("PurchaseOrderQuery");
    case RequestKind::CheckAdd: return QStringLiteral("CheckAdd");
    case RequestKind::CheckQuery: return QStringLiteral("CheckQuery");
    case RequestKind::InvoiceAdd: return QStringLiteral("InvoiceAdd");
    case RequestKind::JournalEntryAdd: return QStringLiteral("JournalEntryAdd");
    }
    return QString();
}

void Request::setActiveStatus(int status)
{
    Record filter = fields.record(QStringLiteral("ListFilter"));
    filter.setNumber(QStringLiteral("ActiveStatus"), status);
    fields.setRecord(QStringLiteral("ListFilter"), filter);
}

RequestSet::RequestSet(QString country, int majorVersion, int minorVersion)
    : m_country(std::move(country)), m_major(majorVersion), m_minor(minorVersion)
{
}

QString RequestSet::version() const { return QStringLiteral("%1.%2").arg(m_major).arg(m_minor); }

Request& RequestSet::append(RequestKind kind)
{
    m_requests.append(Request{kind, Record()});
    return m_requests.last();
}

QJsonObject RequestSet::toJson() const
{
    QJsonArray requests;
    int id = 0;
    for (const Request& request : m_requests) {
        QJsonObject r = request.fields.json();
        r.insert(QStringLiteral("type"), requestName(request.kind));
        r.insert(QStringLiteral("requestID"), QString::number(++id));
        requests.append(r);
    }
    return QJsonObject{
        {QStringLiteral("version"), version()},
        {QStringLiteral("country"), m_country},
        {QStringLiteral("onError"),
         m_onError == OnError::Continue ? QStringLiteral("continueOnError") : QStringLiteral("stopOnError")},
        {QStringLiteral("requests"), requests},
    };
}

Response::Response(QJsonObject answer) : m_answer(std::move(answer)) {}

int Response::statusCode() const { return m_answer.value(QStringLiteral("statusCode")).toInt(); }

QString Response::statusMessage() const { return m_answer.value(QStringLiteral("statusMessage")).toString(); }

QString Response::statusSeverity() const { return m_answer.value(QStringLiteral("statusSeverity")).toString(); }

bool Response::hasDetail() const
{
    const QJsonValue detail = m_answer.value(QStringLiteral("detail"));
    return detail.isObject() || detail.isArray();
}

Record Response::detailRecord() const { return Record(m_answer.value(QStringLiteral("detail")).toObject()); }

bool Response::detailIsList() const { return m_answer.value(QStringLiteral("detail")).isArray(); }

QList<Record> Response::detailList() const
{
    QList<Record> out;
    const QJsonArray items = m_answer.value(QStringLiteral("detail")).toArray();
    out.reserve(items.size());
    for (const QJsonValue& item : items) { out.append(Record(item.toObject())); }
    return out;
}

const Response& ResponseSet::at(int index) const
{
    if (index < 0 || index >= m_responses.size()) {
        raiseRuntimeError(RuntimeError::SubscriptOutOfRange);
    }
    return m_responses.at(index);
}

} // namespace accounting
