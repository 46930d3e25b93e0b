#pragma once
// Closing and re-opening the databases while windows stand open: the change
// of data folder (and later backup, restore, repair and replication) releases
// the global data object and creates it again. Before the files are touched
// every open window drops the recordsets and queries it holds on them
// (`closing`), so that no connection stays open on a file being replaced;
// after the re-open the windows that stay open read their data again
// (`reopened`). The listing and entry templates answer both for every window
// built on them; a window with data of its own answers through its template.

#include <QtCore/QObject>
#include <functional>

class DatabaseReopen : public QObject {
    Q_OBJECT
public:
    // The one notifier of the program.
    static DatabaseReopen& notifier();

    // Asks every open window with unsaved changes what to do with them, as
    // closing it would; false when the person cancelled (nothing is to close).
    bool settleUnsavedWork();

    // `closing`, then `reopen` (which releases and creates the global data
    // object), then `reopened`, also when `reopen` fails (its error goes on to
    // the caller): the windows then read whatever is open.
    void run(const std::function<void()>& reopen);

    // Whether the databases are closed for a re-open just now.
    bool isClosed() const { return m_closed; }

    // What an open window answers to settleUnsavedWork: false keeps the
    // databases open. Installed by the entry template.
    using UnsavedWorkCheck = std::function<bool()>;
    void addUnsavedWorkCheck(QObject* window, UnsavedWorkCheck check);

Q_SIGNALS:
    void closing();
    void reopened();

private:
    DatabaseReopen() = default;
    struct Check {
        QObject* window;
        UnsavedWorkCheck check;
    };
    QList<Check> m_checks;
    bool m_closed = false;
};
