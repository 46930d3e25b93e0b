#pragma once
// The engine's SQL dialect, as statements, criteria and filters are written,
// turned into the SQL that SQLite runs. Every path of this layer that takes SQL
// text passes it through here once, just before it is prepared.

#include <QtCore/QString>

namespace dao::dialect {

// A whole statement (or several separated by semicolons).
QString toSqlite(const QString& sql);

// A condition on its own: a FindFirst criterion or a Filter text.
QString conditionToSqlite(const QString& condition);

} // namespace dao::dialect
