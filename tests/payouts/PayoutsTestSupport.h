#pragma once
// A data database with the installer and sales-rep tables and the tables
// their windows read, on the data folder or the shop's server
// (OnEveryStore<PayoutsFixture>), the windows of this folder registered, a
// workstation of location 2, and a stand-in for the check-out batch window
// that records how it was opened.

#include "core/Globals.h"
#include "core/ListingWindows.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "core/entry/EntryWindow.h"
#include "core/entry/ListingWindow.h"
#include "payouts/PayoutsWindows.h"
#include "payouts/VendorLink.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/MessageService.h"
#include "tests/orders/CatalogueTables.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/WindowFixture.h"

#include <QtCore/QSettings>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>
#include <memory>

// The check-out batch window as the installer window sees it: its key
// properties and Display.
class StubCheckOutWindow : public QWidget {
    Q_OBJECT

public:
    StubCheckOutWindow() { setObjectName(QStringLiteral("frmInvCheckOutAdd")); }
    Q_INVOKABLE void Display()
    {
        shown = {property("LocationNum").toInt(), property("InvCheckOutNum").toInt(), property("PushedButton").toInt()};
    }
    QList<int> shown;
};

class PayoutsFixture : public WindowFixture {
protected:
    PayoutsFixture() : WindowFixture({.locationNum = 2}) {}

    void SetUp() override
    {
        WindowFixture::SetUp();
        if (HasFatalFailure()) { return; }
        gbDeleteAuthority = true;
        QSettings().remove(QStringLiteral("FormPositions"));
        createCatalogueTables(*db, {QStringLiteral("tlkpInstaller"), QStringLiteral("tlkpInstallerZipCodes"),
                                    QStringLiteral("tlkpSalesman"), QStringLiteral("tlkpSalesmanType"),
                                    QStringLiteral("tlkpState"), QStringLiteral("tlkpCommissionScaleHeader"),
                                    QStringLiteral("tblInvCheckOut"), QStringLiteral("tblInventory"),
                                    QStringLiteral("tblZipCode"), QStringLiteral("tblUniqueID")});
        exec("INSERT INTO tblUniqueID (UniqueIDCode, LastID) VALUES ('InstallerID', 10)");
        exec("INSERT INTO tlkpState (StateCode, Name) VALUES ('NY', 'New York'), ('NJ', 'New Jersey')");
        exec("INSERT INTO tlkpCommissionScaleHeader (ScaleID, ScaleDescription) VALUES (1, 'Standard'), (2, 'Senior')");
        exec("INSERT INTO tlkpSalesmanType (SalesManTypeID, SALESMANTYPE) VALUES (1, 'Inside'), (2, 'Outside')");
        payouts::registerWindows();
    }

    void TearDown() override
    {
        WindowFixture::TearDown();
        windowOpeners().unregisterOpener(QStringLiteral("frmInvCheckOutAdd"));
        payouts::setVendorFiller({});
    }

    // Every row of a one-column query, as text.
    QStringList column(const char* sql)
    {
        QStringList out;
        for (auto rs = db->OpenRecordset(QString::fromUtf8(sql), dao::dbOpenSnapshot); !rs->EOF_(); rs->MoveNext()) {
            out.append(rs->Fields(0).Value().toString());
        }
        return out;
    }

    // The menu's way of showing a listing, on this test's database.
    template <class W>
    W* showListing(const QString& name)
    {
        return qobject_cast<W*>(windowOpeners().show(name, {}, [this](QWidget& w) {
            static_cast<ListingWindow&>(w).setDataDatabase(db);
        }));
    }

    // An entry window opened as its opener opens it, on this test's database.
    template <class W>
    W* openEntry(const QString& name, const QVariantMap& properties)
    {
        return qobject_cast<W*>(windowOpeners().openNew(name, properties, [this](QWidget& w) {
            static_cast<EntryWindow&>(w).setDataDatabase(db);
            invokeDisplay(w);
        }));
    }
};
