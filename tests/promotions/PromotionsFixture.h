#pragma once
// A data database with the promotion catalogue (tables made from the schema
// catalogue, sysQuery_PromotionLink with its write triggers), on the data
// folder or the shop's server (OnEveryStore<PromotionsFixture>), the windows
// of promotions registered and a main window's area to open them in.

#include "core/Globals.h"
#include "core/ListingWindows.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "core/entry/EntryWindow.h"
#include "core/entry/ListingWindow.h"
#include "platform/dao/Database.h"
#include "platform/dao/QueryDef.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"
#include "promotions/PromotionsWindows.h"
#include "schema/QueryViews.h"
#include "schema/StoredQueries.h"
#include "tests/orders/CatalogueTables.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/WindowFixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QTableView>
#include <gtest/gtest.h>
#include <memory>

class PromotionsFixture : public WindowFixture {
protected:
    PromotionsFixture() : WindowFixture({.locationNum = 2}) {}

    void SetUp() override
    {
        WindowFixture::SetUp();
        if (HasFatalFailure()) { return; }
        QSettings().remove(QStringLiteral("FormPositions"));
        gsDefaultAreaCode = QStringLiteral("212");
        createCatalogueTables(
            *db, {QStringLiteral("tblPromotion"), QStringLiteral("tblPromotionDetail"),
                  QStringLiteral("tblPromotionSalesReps"), QStringLiteral("tblPromotionInstaller"),
                  QStringLiteral("tlkpPromotionType"), QStringLiteral("tlkpProgrammingProviders"),
                  QStringLiteral("tlkpTaxCodes"), QStringLiteral("tlkpSalesman"), QStringLiteral("tlkpInstaller"),
                  QStringLiteral("tblUniqueID"), QStringLiteral("tblOrderHeader"), QStringLiteral("tlkpState"),
                  QStringLiteral("tlkpStartofWeekID"), QStringLiteral("tlkpIncomeInPaymentType"),
                  QStringLiteral("tblFileStructureHeader"), QStringLiteral("tlkpCommissionScaleHeader"),
                  QStringLiteral("tlkpCommissionScale")});
        db->CreateQueryDef(QStringLiteral("sysQuery_PromotionLink"),
                           schema::storedQuerySql(QStringLiteral("sysQuery_PromotionLink"), 16));
        ASSERT_TRUE(schema::makeQueryViewsWritable(*db));
        exec("INSERT INTO tblUniqueID (UniqueIDCode, LastID) VALUES ('PromoID', 0), ('ProgrammingProviderID', 0), "
             "('ScaleID', 0)");
        exec("INSERT INTO tlkpPromotionType (PromotionTypeID, Description) VALUES (1, 'Sale'), (2, 'Service Call'), "
             "(3, 'Service Call - Pay Installation Mgr via Sale Rep Module')");
        exec("INSERT INTO tlkpTaxCodes (TaxCode, Description, Taxable) VALUES ('Tax', 'Taxable', -1), "
             "('NoTax', 'Not taxed', 0)");
        exec("INSERT INTO tlkpProgrammingProviders (ProgrammingProviderID, ProgrammingProviderDescription) VALUES "
             "(1, 'Skyline'), (2, 'Orbit')");
        promotions::registerWindows();
        area.resize(1400, 900);
        area.show();
        windowOpeners().setMdiArea(&area);
    }

    void TearDown() override
    {
        area.closeAllSubWindows();
        WindowFixture::TearDown();
        windowOpeners().setMdiArea(nullptr);
    }

    // A value as text ("Null" for none), so that amounts compare exactly.
    QString text(const QString& sql)
    {
        const QVariant v = scalar(sql);
        return v.isNull() ? QStringLiteral("Null") : vb::CStr(v);
    }
    QString text(const char* sql) { return text(QString::fromUtf8(sql)); }

    long counter(const char* code)
    {
        return scalar(QStringLiteral("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = '%1'").arg(QLatin1String(code)))
            .toLongLong();
    }

    // An entry window opened as its opener opens it, on this test's database.
    template <class W>
    W* openEntry(const QString& name, QVariantMap properties)
    {
        return qobject_cast<W*>(windowOpeners().openNew(name, properties, [this](QWidget& w) {
            static_cast<EntryWindow&>(w).setDataDatabase(db);
            invokeDisplay(w);
        }));
    }

    // A listing as the menu shows it, on this test's database.
    template <class W>
    W* showListing(const QString& name)
    {
        return qobject_cast<W*>(windowOpeners().show(name, {}, [this](QWidget& w) {
            static_cast<ListingWindow&>(w).setDataDatabase(db);
        }));
    }

    static QMdiSubWindow* frameOf(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }
    // The person goes to that window.
    void activate(QWidget* w) { area.setActiveSubWindow(frameOf(w)); }
    // What the event loop does between two clicks: closed windows are deleted.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QMdiArea area;
};
