#pragma once
// The shop of a report test, on either store (tests/shell/StoreFolder): a
// data folder made as the program makes a new one, with the report files it
// ships; or a shop on the test server whose shared reports folder holds those
// files. Opened as the start-up opens it, what the opening shows going to the
// test's own message boxes.

#include "core/NewFolderRows.h"
#include "core/ProgramEnd.h"
#include "core/ReportsFolder.h"
#include "core/clsData.h"
#include "reports/ShippedReports.h"
#include "schema/SchemaTools.h"
#include "tests/shell/StoreFolder.h"

#include <gtest/gtest.h>
#include <optional>

namespace reporttest {

// Makes the shop; a new data folder gets the report files the program ships.
inline void makeShop(std::optional<StoreFolder>& shop, Store store)
{
    registerNewFolderFiles(QStringLiteral("reports"), [](const QString& folder) { reports::copyShippedReports(folder); });
    shop.emplace(store);
}

// Opens the global data object on the shop as the start-up does: the data
// folder, or the shop's server with its shared reports folder. A failing open
// ends the program: here it fails the test.
inline void openShop(const StoreFolder& shop)
{
    StoreFolder::setWorkgroupPassword();
    schema::installSchemaCheck();
    {
        ScopedEndProgramThrows ends;
        try {
            gclsData = std::make_shared<clsData>();
            if (shop.store() == Store::Server) {
                setSharedReportsFolder(shop.path());
                gclsData->useServer(shop.server());
                gclsData->dbOpenODBC();
            } else {
                gclsData->setDBPath(shop.path());
                gclsData->setDBType(QStringLiteral("ACCESS"));
                gclsData->dbOpenAccess();
            }
        } catch (const ProgramEnded&) {
            ADD_FAILURE() << "the shop did not open";
        }
    }
    setSchemaCheck({});
    ASSERT_TRUE(gclsData && gclsData->dbData());
}

} // namespace reporttest
