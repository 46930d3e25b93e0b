// A program that keeps its open database in a static and ends without closing
// it: the database closes among the program's statics, after Qt's own register
// of connections is gone. Exits 0 when it got that far.

#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"

#include <QtCore/QCoreApplication>
#include <map>
#include <memory>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) { return 3; }
    // Made before the first database: taken down after Qt's statics.
    static std::map<int, std::shared_ptr<dao::Database>> held;
    held[0] = dao::Database::open(QString::fromLocal8Bit(argv[1]), false, true);
    held[0]->Execute(QStringLiteral("CREATE TABLE Kept (Num INTEGER PRIMARY KEY, Name TEXT)"));
    held[0]->Execute(QStringLiteral("INSERT INTO Kept VALUES (1, 'one'), (2, 'two')"));
    // A recordset left open on it as well.
    static std::shared_ptr<dao::Recordset> rows = held[0]->OpenRecordset(QStringLiteral("Kept"));
    return rows->EOF_() ? 4 : 0;
}
