#pragma once
// The session manager of the accounting package: open the connection, begin
// a session on a book, read the name of the book in use, create request sets,
// send them and receive their responses, end the session, close the
// connection. Every request is carried out on a GnuCash book by the bridge
// program (BridgeProcess). Failures raise AppError with the numbers of
// SdkError.h.

#include "platform/accounting/RequestSet.h"

#include <QtCore/QString>
#include <memory>

namespace accounting {

class BridgeProcess;

// How a session opens its book. GnuCash opens a book for one program at a
// time, so every mode opens it the same way: refused while another holds it.
namespace OpenMode {
constexpr int SingleUser = 0;
constexpr int MultiUser = 1;
constexpr int DoNotCare = 2;
}

class SessionManager {
public:
    SessionManager();
    ~SessionManager();
    SessionManager(const SessionManager&) = delete;
    SessionManager& operator=(const SessionManager&) = delete;

    // Starts the bridge and checks that GnuCash's bindings load. Opening an
    // open connection again does nothing.
    void OpenConnection(const QString& appId, const QString& appName);
    // Opens the book (a path or a GnuCash URI; empty: the book GnuCash opened
    // last) and holds GnuCash's lock on it until EndSession. A lock left by an
    // ended process of this computer is cleared, with a note in the program's
    // log (category "quenzar.accounting"); a book another program holds is
    // refused (BookInUse) with that program named.
    void BeginSession(const QString& companyFile, int openMode);
    // The path of the book the session opened.
    QString GetCurrentCompanyFileName() const;
    RequestSet CreateMsgSetRequest(const QString& country, int majorVersion, int minorVersion) const;
    ResponseSet DoRequests(const RequestSet& requests);
    // Writes the book and releases it. Nothing to do without a session.
    void EndSession();
    // Ends the bridge. Nothing to do without a connection.
    void CloseConnection();

    bool connectionOpen() const;
    bool sessionOpen() const { return m_sessionOpen; }

private:
    std::unique_ptr<BridgeProcess> m_bridge;
    QString m_companyFile;
    bool m_sessionOpen = false;
};

} // namespace accounting
