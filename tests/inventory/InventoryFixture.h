#pragma once
// A data database with the inventory's tables and stored queries, the
// inventory windows registered, and helpers that write and read units.

#include "core/Globals.h"
#include "core/ListingWindows.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "core/entry/ListingWindow.h"
#include "inventory/InventoryWindows.h"
#include "core/controls/frmPhoneDetails.h"
#include "platform/dao/Database.h"
#include "platform/dao/QueryDef.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/runtime/MessageService.h"
#include "schema/StoredQueries.h"
#include "tests/orders/CatalogueTables.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/WindowFixture.h"

#include <gtest/gtest.h>
#include <memory>

class InventoryFixture : public WindowFixture {
protected:
    InventoryFixture() : WindowFixture({.userId = QStringLiteral("CLERK"), .locationNum = 2}) {}

    void SetUp() override
    {
        WindowFixture::SetUp();
        gsDefaultAreaCode = QStringLiteral("212");
        createCatalogueTables(*db, {QStringLiteral("tblInventory"), QStringLiteral("tblOrderHeader"),
                                    QStringLiteral("tblOrderDetail"), QStringLiteral("tblUniqueID"),
                                    QStringLiteral("tlkpInstaller"), QStringLiteral("tlkpLocations"),
                                    QStringLiteral("tlkpModel"), QStringLiteral("tlkpManufacturer"),
                                    QStringLiteral("tlkpDistributor"), QStringLiteral("tlkpProductLine"),
                                    QStringLiteral("tlkpProductTypeCode"), QStringLiteral("tlkpProgrammingProviders"),
                                    QStringLiteral("tlkpState"), QStringLiteral("tlkpSearchBy")});
        for (const char* name : {"sysQuery_InventoryStatus", "sysQuery_InventoryStatus_Installer"}) {
            db->CreateQueryDef(QLatin1String(name), schema::storedQuerySql(QLatin1String(name), 16));
        }
        exec("INSERT INTO tblUniqueID (UniqueIDCode, LastID) VALUES ('ItemNum', 100), ('ModelID', 10), "
             "('LocationNum', 1), ('ManufacturerID', 5), ('DistributorID', 7)");
        inventory::registerWindows();
    }

    void TearDown() override
    {
        WindowFixture::TearDown();
        frmPhoneDetails::setRunner({});
    }

    // The units as "location/item:" in key order, with the columns named
    // (separated by commas) after it, separated by blanks.
    QString units(const char* columns = "OrderNum")
    {
        const qsizetype count = QLatin1String(columns).count(u',') + 1;
        QString pattern = QStringLiteral("%1/%2:");
        for (qsizetype i = 0; i < count; ++i) { pattern += (i ? QStringLiteral(" %") : QStringLiteral("%")) + QString::number(i + 3); }
        return rowsAs(QStringLiteral("SELECT LocationNum, ItemNum, %1 FROM tblInventory ORDER BY LocationNum, ItemNum")
                          .arg(QLatin1String(columns)),
                      pattern);
    }

    // The texts of one column of a listing's grid, by caption or field name.
    static QStringList column(ListingWindow& w, const QString& name)
    {
        dao::RecordsetModel* model = w.model();
        while (model->canFetchMore(QModelIndex())) { model->fetchMore(QModelIndex()); }
        int c = -1;
        const std::shared_ptr<dao::Recordset> rows = model->recordset();
        for (int i = 0; i < model->columnCount(); ++i) {
            if (model->headerData(i, Qt::Horizontal).toString() == name) { c = i; }
            if (rows && i < rows->FieldCount() && rows->Fields(i).Name().compare(name, Qt::CaseInsensitive) == 0) { c = i; }
        }
        QStringList out;
        if (c < 0) { return {QStringLiteral("<no column ") + name + u'>'}; }
        for (int r = 0; r < model->rowCount(); ++r) { out.append(model->index(r, c).data(Qt::EditRole).toString()); }
        return out;
    }
};
