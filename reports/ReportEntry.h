#pragma once
// The rules of the report entry window that need no window: saving one
// catalogue row from the values of its controls, in one transaction, and
// copying a mail-merge document in its folder.

#include <QtCore/QString>
#include <QtCore/QVariantMap>

namespace dao {
class Database;
}

namespace reports {

// Writes `values` (field name to value) into the catalogue row named
// `storedName` (the key may change with it), or into a new row when
// `storedName` is empty. Raises the database's error (a name already in the
// catalogue, a row deleted meanwhile: 3021) and writes nothing then.
void saveReportRow(dao::Database& system, const QString& storedName, const QVariantMap& values);

// Whether a name names a file directly in its folder: not empty, no folder
// separator, not "." or "..".
bool isPlainFileName(const QString& name);

// Copies the document `source` of the folder (ending in '/') to `target` in
// the same folder, replacing a file of that name. Raises 53 when the source
// is missing and 75 when the copy fails; the target is removed only once the
// copy is known to be possible.
void copyDocument(const QString& folder, const QString& source, const QString& target);

} // namespace reports

namespace reports {

// Starts the report designer program the settings name with the report file
// as its one argument (never through a shell), without waiting for it.
// Raises 53 when the program is not there and 5 when it cannot be started.
void startReportDesigner(const QString& program, const QString& reportPath);

} // namespace reports
