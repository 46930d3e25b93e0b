#pragma once
// A store's data folder for tests: the workgroup file and the three database
// files, with the tables the global data object and the counters read, and
// the workgroup password in the settings so that clsData can log on.

#include "tests/support/TestSupport.h"

#include <QtCore/QString>
#include <QtCore/QVariantList>
#include <memory>

namespace dao {
class Database;
}

class DataFolder {
public:
    static const QString UserID;
    static const QString Password;

    // Makes the four files; DEFAULTS gets one row unless `withDefaultsRow` is false.
    explicit DataFolder(bool withDefaultsRow = true);
    ~DataFolder();

    QString path() const { return m_folder.path(); }
    QString file(const QString& name) const { return m_folder.file(name); }

    // Runs SQL on one of the files ("DATA.MDB", "System.MDB", "Contracts.MDB")
    // through a connection of its own, closed afterwards.
    void execute(const QString& fileName, const QString& sql) const;
    // The first column of the first row of a query on one of the files.
    QVariant scalar(const QString& fileName, const QString& sql) const;

    // Sets one column of the DEFAULTS row.
    void setDefault(const QString& column, const QVariant& value) const;
    void addCounter(const QString& code, const QVariant& lastId) const;
    void addDatabaseName(const QString& name) const;

private:
    TempFolder m_folder;
};

// Creates gclsData on a folder as the program's start-up does: DBPath, then
// DBType "ACCESS", then dbOpenAccess.
void openGlobalData(const QString& folder);
