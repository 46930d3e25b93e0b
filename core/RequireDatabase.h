#pragma once
// The program's open data or system database for code that has no window of
// its own to ask.

#include <QtCore/QString>
#include <memory>

namespace dao {
class Database;
}

// The open data or system database of gclsData; error 91 ("Object variable or
// With block variable not set") naming `source` when none is open.
std::shared_ptr<dao::Database> requireDataDatabase(const QString& source = QStringLiteral("Quenzar"));
std::shared_ptr<dao::Database> requireSystemDatabase(const QString& source = QStringLiteral("Quenzar"));
