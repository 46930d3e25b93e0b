#pragma once
// A file's authorizer: SQLite asks it of every action a statement would take
// as it makes the statement, which lets the engine plan statements and keep
// them to the actions a caller allows.

#include "platform/dao/StatementGuard.h"
#include "platform/dao/Store.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <optional>

struct sqlite3;

namespace dao::detail {

using AuthorizerCall = int (*)(void* context, int action, const char* a1, const char* a2, const char* database,
                               const char* trigger);

// Puts `call` (with `context`) on the connection as its authorizer; a null
// call takes the authorizer off.
void setAuthorizer(sqlite3* handle, AuthorizerCall call, void* context);

// Makes the statements of `sql` (SQLite's own) one after another without
// running any: `before` is called before each is made, `made` with the text
// of each made. Where SQLite cannot make one, answers the text from that
// statement on, and makes no more.
std::optional<QString> makeEachStatement(sqlite3* handle, const QString& sql, const std::function<void()>& before,
                                         const std::function<void(const QString&)>& made);

// What the statements of `sql` (SQLite's own) would do, as the authorizer
// tells while each is made and none run: an action never let through is
// refused as it is met, so that nothing of it is carried out. A text SQLite
// cannot make raises the engine's error for it (naming `fileName`); a
// refused action does not raise, it is told (see planStatements).
StatementActions planFileStatements(sqlite3* handle, const QString& sql, const QString& fileName);

// The file's authorizer as a StatementGuard's: every action outside
// `allowedKinds`, and every action never let through, is refused while it
// stands.
class FileActionGuard final : public store::ActionGuard {
public:
    FileActionGuard(sqlite3* handle, unsigned allowedKinds);
    ~FileActionGuard() override;
    FileActionGuard(const FileActionGuard&) = delete;
    FileActionGuard& operator=(const FileActionGuard&) = delete;
    QString refused() const override { return m_refused; }
    // Called by SQLite's authorizer.
    int authorize(int action, const char* a1, const char* a2, const char* database);

private:
    sqlite3* m_handle = nullptr;
    unsigned m_allowed = 0;
    QString m_refused;
    QStringList m_droppedTables;  // whose triggers go with them
};

} // namespace dao::detail
