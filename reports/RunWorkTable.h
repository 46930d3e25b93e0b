#pragma once
// The work tables a print run fills for its report (the label positions, the
// organisation labels) lie in the shared system database. A run fills its
// own copy instead: a temporary table of the same name and columns on this
// workstation's connection, which hides the shared one from this connection
// alone, so that two workstations printing at once never print each other's
// rows. The report reads the system database through the same connection and
// so reads the run's rows. The copy lasts as long as the connection.

#include <QtCore/QString>

namespace dao {
class Database;
}

namespace reports {

// Makes (once per connection) the run's own copy of `table` and empties it.
void startRunWorkTable(dao::Database& system, const QString& table);

} // namespace reports
