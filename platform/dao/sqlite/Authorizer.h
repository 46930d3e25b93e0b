#pragma once
// A file's authorizer: SQLite asks it of every action a statement would take
// as it makes the statement, which lets the engine plan statements and keep
// them to the actions a caller allows.

#include <QtCore/QString>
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

} // namespace dao::detail
