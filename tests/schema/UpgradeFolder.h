#pragma once
// A new data folder at version 0, opened by a global data object whose schema
// check is stopped before it runs, so that a test runs the upgrade steps one by
// one as the driver would: each in one workspace transaction, with the stored
// queries kept as text while steps run.

#include "schema/UpgradeSteps.h"
#include "tests/support/TestSupport.h"

#include <functional>
#include <memory>

class clsData;

class UpgradeFolder {
public:
    UpgradeFolder();
    ~UpgradeFolder();

    clsData& data() { return *m_data; }
    QString path() const { return m_folder.path(); }

    // Runs step `step` of the registered steps in a workspace transaction:
    // committed when it returns true, rolled back otherwise (and on an error,
    // which is raised again).
    bool runStep(int step);

private:
    TempFolder m_folder;
    std::shared_ptr<clsData> m_data;
};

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
