#pragma once
// A data database with the code and sales tax tables, on the data folder or
// the shop's server (OnEveryStore<CodesFixture>), the windows of the codes
// folder registered, and member windows run modally in place: the test's
// `onModal` drives the member window while it is shown.

#include "codes/CodesWindows.h"
#include "core/Globals.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "core/entry/ListingWindow.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/runtime/MessageService.h"
#include "tests/orders/CatalogueTables.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/WindowFixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>
#include <QtWidgets/QTableView>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

class CodesFixture : public WindowFixture {
protected:
    CodesFixture() : WindowFixture({.locationNum = 2}) {}

    void SetUp() override
    {
        WindowFixture::SetUp();
        if (HasFatalFailure()) { return; }
        QSettings().remove(QStringLiteral("FormPositions"));
        createCatalogueTables(*db, {QStringLiteral("tlkpInstallCode"), QStringLiteral("tblUniqueID"),
                                    QStringLiteral("tlkpState"), QStringLiteral("tlkpCounty"),
                                    QStringLiteral("tlkpTaxCodes"), QStringLiteral("tlkpTaxItem"),
                                    QStringLiteral("tlkpTaxGroup"), QStringLiteral("tlkpTaxGroupItems")});
        codes::registerWindows();
        windowOpeners().setModalRunner([this](QWidget& window) {
            ++modalRuns;
            if (onModal) { onModal(window); }
            return 0;
        });
    }

    void TearDown() override
    {
        windowOpeners().setModalRunner({});
        WindowFixture::TearDown();
    }

    // Every row of a one-column query, joined by "|".
    QString column(const QString& sql)
    {
        QStringList values;
        auto rs = db->OpenRecordset(sql, dao::dbOpenSnapshot);
        for (; !rs->EOF_(); rs->MoveNext()) { values.append(rs->Fields(0).Value().toString()); }
        return values.join(u'|');
    }

    // The listing's single instance, as the menu opens it, on this test's database.
    template <class W>
    W* showListing(const QString& name)
    {
        auto* w = qobject_cast<W*>(windowOpeners().show(name, {}, [this](QWidget& window) {
            static_cast<ListingWindow&>(window).setDataDatabase(db);
        }));
        if (w) { w->Load(); }
        return w;
    }

    // Makes the listing's current row the first one whose fields hold these
    // values (compared as text, without regard to case).
    static void chooseRow(ListingWindow& listing, const QVariantMap& values)
    {
        auto* model = listing.model();
        while (model->canFetchMore(QModelIndex())) { model->fetchMore(QModelIndex()); }
        QHash<QString, int> columns;
        for (int c = 0; c < model->columnCount(); ++c) {
            columns.insert(model->headerData(c, Qt::Horizontal).toString().toLower(), c);
        }
        for (int r = 0; r < model->rowCount(); ++r) {
            bool matches = true;
            for (auto it = values.cbegin(); it != values.cend() && matches; ++it) {
                const int c = columns.value(it.key().toLower(), -1);
                matches = c >= 0
                    && model->index(r, c).data().toString().compare(it.value().toString(), Qt::CaseInsensitive) == 0;
            }
            if (matches) {
                listing.gridTable()->setCurrentIndex(model->index(r, 0));
                model->setCurrentRow(r);
                return;
            }
        }
        ADD_FAILURE() << "no row of " << QStringList(values.keys()).join(u',').toStdString();
    }

    std::string shownTexts() const { return texts().join(u'|').toStdString(); }

    // What the event loop does between two clicks: closed windows are deleted.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::function<void(QWidget&)> onModal;
    int modalRuns = 0;
};
