#pragma once
// Action statements whose values are bound rather than written into the text:
// the statement is in the engine's dialect with a ":name" parameter wherever a
// value stands, so that a typed or scanned number can never change what the
// statement does. The engine layer translates the text as it does every other.

#include <QtCore/QString>
#include <QtCore/QVariantMap>

namespace dao {
class Database;
}

// Runs one UPDATE, INSERT or DELETE with the values bound by name (compared
// without regard to case); it changes all the rows it names or none. Raises
// the engine's error, 3061 when a parameter has no value. Answers the number
// of rows changed.
long ExecuteBound(dao::Database& db, const QString& sql, const QVariantMap& values);
