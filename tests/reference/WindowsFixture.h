#pragma once
// The windows of the reference tables registered with the window openers and
// opened as child windows of a main window's area, over a data database of
// the test (on the data folder or the shop's server, OnEveryStore<...>); the
// status bar's row count and the filter banner recorded. Each
// test opens its windows where the templates put them first.

#include "core/Globals.h"
#include "core/ListingWindows.h"
#include "core/WindowOpeners.h"
#include "core/entry/ListingWindow.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/runtime/MessageService.h"
#include "reference/ReferenceWindows.h"
#include "tests/orders/CatalogueTables.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/WindowFixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <gtest/gtest.h>
#include <memory>

class WindowsFixture : public WindowFixture {
protected:
    using WindowFixture::WindowFixture;

    void SetUp() override
    {
        WindowFixture::SetUp();
        if (HasFatalFailure()) { return; }
        QSettings().remove(QStringLiteral("FormPositions"));
        const QStringList before = windowOpeners().names();
        reference::registerWindows();
        for (const QString& name : windowOpeners().names()) {
            if (!before.contains(name)) { registered.append(name); }
        }
        area.resize(1400, 900);
        area.show();
        windowOpeners().setMdiArea(&area);
    }

    void TearDown() override
    {
        area.closeAllSubWindows();
        WindowFixture::TearDown();
        windowOpeners().setMdiArea(nullptr);
        for (const QString& name : registered) { windowOpeners().unregisterOpener(name); }
    }

    // The menu's way: the single instance, on this test's database.
    template <class W = ListingWindow>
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

    // Every row's value of one column of the listing's grid.
    static QList<QVariant> listed(ListingWindow& w, int column = 0)
    {
        QList<QVariant> values;
        auto* model = w.model();
        while (model->canFetchMore(QModelIndex())) { model->fetchMore(QModelIndex()); }
        for (int r = 0; r < model->rowCount(); ++r) { values.append(model->index(r, column).data()); }
        return values;
    }

    QStringList registered;
    QMdiArea area;
};
