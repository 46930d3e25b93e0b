#pragma once
// The rules of the report entry window that need no window: saving one
// catalogue row from the values of its controls, in one transaction, copying
// a mail-merge document in its folder, and making the report file of a new
// report row.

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

// Makes the report file `name` in the folder (ending in '/') for a new
// catalogue row: an empty report titled `title` when `source` is empty, else
// a copy of the folder's report file `source` (found in any letter case).
// A file of that name is replaced: the caller asks first. Raises 53 when the
// source is missing and 75 when the file cannot be written.
void startReportFile(const QString& folder, const QString& name, const QString& source, const QString& title);

} // namespace reports
