#pragma once
// Request and response sets of the accounting package. A request set carries
// the message version it is written in, a country text, the on-error
// attribute and its requests; the package answers with one response per
// request performed, each with its status and its detail: one record (the
// host, the preferences, an added transaction) or a list of records.

#include "platform/accounting/SdkRecord.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

namespace accounting {

// The kinds of request, by the role they play.
enum class RequestKind {
    HostQuery,
    PreferencesQuery,
    AccountQuery,
    ClassQuery,
    VendorQuery,
    CustomerQuery,
    SalesRepQuery,
    ShipMethodQuery,
    ItemQuery,
    TermsQuery,
    InvoiceQuery,
    PurchaseOrderQuery,
    CheckAdd,
    // Checks found again by the posting keys they carry (not an SDK request).
    CheckQuery,
    InvoiceAdd,
    JournalEntryAdd,
};

QString requestName(RequestKind kind);

// The on-error attribute: what the package does with the requests after one
// that failed.
namespace OnError {
constexpr int Stop = 0;
constexpr int Continue = 1;
}

// The active status of a list query's filter.
namespace ActiveStatus {
constexpr int ActiveOnly = 0;
constexpr int InactiveOnly = 1;
constexpr int All = 2;
}

// The account kinds of account records (`AccountType`).
namespace AccountKind {
constexpr int AccountsPayable = 0;
constexpr int AccountsReceivable = 1;
constexpr int Bank = 2;
constexpr int CostOfGoodsSold = 3;
constexpr int CreditCard = 4;
constexpr int Equity = 5;
constexpr int Expense = 6;
constexpr int FixedAsset = 7;
constexpr int Income = 8;
constexpr int LongTermLiability = 9;
constexpr int OtherAsset = 10;
constexpr int OtherCurrentAsset = 11;
constexpr int OtherCurrentLiability = 12;
constexpr int OtherExpense = 13;
constexpr int OtherIncome = 14;
constexpr int NonPosting = 15;
}

struct Request {
    RequestKind kind;
    Record fields;

    // Sets the active status of the query's list filter.
    void setActiveStatus(int status);
};

class RequestSet {
public:
    RequestSet(QString country, int majorVersion, int minorVersion);

    const QString& country() const { return m_country; }
    int majorVersion() const { return m_major; }
    int minorVersion() const { return m_minor; }
    // "major.minor".
    QString version() const;

    int onError() const { return m_onError; }
    void setOnError(int attribute) { m_onError = attribute; }

    // Appends a request of the kind and answers it for its fields to be set.
    Request& append(RequestKind kind);
    const QList<Request>& requests() const { return m_requests; }

    QJsonObject toJson() const;

private:
    QString m_country;
    int m_major;
    int m_minor;
    int m_onError = OnError::Stop;
    QList<Request> m_requests;
};

class Response {
public:
    explicit Response(QJsonObject answer);

    int statusCode() const;
    QString statusMessage() const;
    QString statusSeverity() const;

    // Whether the response carries a detail at all.
    bool hasDetail() const;
    // The detail as one record (empty when it is a list or absent).
    Record detailRecord() const;
    // Whether the detail is a list of records; detailList() answers it.
    bool detailIsList() const;
    QList<Record> detailList() const;

private:
    QJsonObject m_answer;
};

class ResponseSet {
public:
    ResponseSet() = default;
    explicit ResponseSet(QList<Response> responses) : m_responses(std::move(responses)) {}

    int count() const { return int(m_responses.size()); }
    // The response at a position from 0; raises "Subscript out of range" past the end.
    const Response& at(int index) const;

private:
    QList<Response> m_responses;
};

} // namespace accounting
