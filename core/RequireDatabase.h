#pragma once
// The program's open data or system database for code that has no window of
// its own to ask.

#include <QtCore/QString>
#include <memory>

namespace dao {
class Database;
}

// The window's own data database when it was given one (a test, another
// folder), else the program's open data database; null when neither is there.
std::shared_ptr<dao::Database> ownOrOpenDataDatabase(const std::shared_ptr<dao::Database>& own);
// The same; error 91 naming `source` when neither is there.
std::shared_ptr<dao::Database> requireDataDatabase(const std::shared_ptr<dao::Database>& own, const QString& source);

// The open data or system database of gclsData; error 91 ("Object variable or
// With block variable not set") naming `source` when none is open.
std::shared_ptr<dao::Database> requireDataDatabase(const QString& source = QStringLiteral("Quenzar"));
std::shared_ptr<dao::Database> requireSystemDatabase(const QString& source = QStringLiteral("Quenzar"));
