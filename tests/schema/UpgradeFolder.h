#pragma once
// A new data folder at version 0, opened by a global data object whose schema
// check is stopped before it runs, so that a test runs the upgrade steps one by
// one as the driver would: each in one workspace transaction, with the stored
// queries kept as text while steps run. On the shop's server (Store::Server)
// the folder is a new shop's base schemas at version 0 instead, copied from a
// database made once per build (addUpgradeBaseShop).

#include "schema/UpgradeSteps.h"
#include "tests/support/TestStores.h"
#include "tests/support/TestSupport.h"

#include <functional>
#include <memory>

class clsData;

class UpgradeFolder {
public:
    explicit UpgradeFolder(Store store = Store::File);
    ~UpgradeFolder();

    clsData& data() { return *m_data; }
    QString path() const { return m_folder.path(); }
    Store store() const { return m_store; }

    // Runs step `step` of the registered steps in a workspace transaction:
    // committed when it returns true, rolled back otherwise (and on an error,
    // which is raised again).
    bool runStep(int step);

private:
    void openFolder();

    TempFolder m_folder;
    Store m_store;
    // On the server: the test's own copy of the base schemas.
    dao::server::Settings m_server;
    std::shared_ptr<clsData> m_data;
};

// Adds the base schemas of a new shop at version 0 to the databases the
// program's server is made with (PgCluster::addBuiltDatabase), once however
// often it is called: what UpgradeFolder(Store::Server) copies. Called at the
// program's start, by a variable of namespace scope of each test file that
// upgrades on the server.
QString addUpgradeBaseShop();

// Fills `folder` (ending in '/') with the files of the folder `make` makes,
// made once under `name` for all the test processes (sharedBuiltFolder) and
// copied: for a test whose subject is what is done to such a folder, not its
// making.
void copySharedFolder(const QString& name, const std::function<void(const QString& folder)>& make,
                      const QString& folder);
// A new data folder never opened, made with `password`, as copySharedFolder.
void copyNewDataFolder(const QString& name, const QString& password, const QString& folder);

// The program's steps up to `last` only, as a program that knows no later step.
schema::StepTable stepsUpTo(int last);
