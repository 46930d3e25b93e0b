#pragma once
// The program's open data or system database for code that has no window of
// its own to ask.

#include <QtCore/QString>
#include <memory>

namespace dao {
class Database;
}

// A database a window was given. One of the program's own (the data, system
// or contracts database of gclsData) is kept as which of them it is and
// found anew each time, so that the window follows it when the databases
// are closed and opened again (core/DatabaseReopen.h) rather than keep one
// that was closed; any other (a test's, another folder's) is kept as given.
class GivenDatabase {
public:
    GivenDatabase& operator=(std::shared_ptr<dao::Database> db);
    // The database now; null when none was given, or when the program's is
    // not open.
    std::shared_ptr<dao::Database> get() const;

private:
    enum class Program { None, Data, System, Contracts };
    std::shared_ptr<dao::Database> m_db;
    Program m_program = Program::None;
};

// The window's own data database when it was given one (a test, another
// folder), else the program's open data database; null when neither is there.
std::shared_ptr<dao::Database> ownOrOpenDataDatabase(const std::shared_ptr<dao::Database>& own);
// The same; error 91 naming `source` when neither is there.
std::shared_ptr<dao::Database> requireDataDatabase(const std::shared_ptr<dao::Database>& own, const QString& source);

// The open data or system database of gclsData; error 91 ("Object variable or
// With block variable not set") naming `source` when none is open.
std::shared_ptr<dao::Database> requireDataDatabase(const QString& source = QStringLiteral("Quenzar"));
std::shared_ptr<dao::Database> requireSystemDatabase(const QString& source = QStringLiteral("Quenzar"));
