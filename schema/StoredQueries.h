#pragma once
// The SQL texts that the upgrade steps give the stored queries of DATA.MDB,
// written for SQLite. The steps store a text in the query's definition; the
// engine layer keeps it as text while steps run and makes every parameterless
// query a view of the same name after the last step, so each text must compile
// against the schema of the current version, not the one of its own step.
//
// Dialect notes that hold for every text: flags are tested with "<> 0" for
// True and "IFNULL(x, 0) = 0" for False (the original engine has no Null
// flag: an unset flag is False); the engine's functions (IIf, Trim, Format)
// are called as the original called them and are registered on every
// connection; texts end without ";" so that they can be wrapped in a view or
// a sub-select.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace schema {

struct StoredQueryText {
    QString name;            // query name as the steps write it
    int step = 0;            // the upgrade step that sets this text
    QString sql;             // SQLite SQL; parameters as :name
    QStringList parameters;  // named parameters in declaration order (without ':')
    QString note;            // how the step sets it, and what a writer must know
};

// Every query text a step sets, in step order; one query may appear for several
// steps (step 1's texts hold for versions 1-15, step 16 replaces them, step 20
// changes qryReport_Invoice again, ...).
const QList<StoredQueryText>& storedQueryTexts();

// The text a given step sets for a query (case-insensitive name), or a null
// QString when that step sets none.
QString storedQuerySql(const QString& name, int step);

} // namespace schema
