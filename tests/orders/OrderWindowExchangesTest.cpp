// What the order window's opening costs a workstation whose network to the
// shop's server is slow: the waits for the server's answer, counted on the
// wire by the tests' delaying proxy between the window's databases and the
// server, each way 5 ms as on a shop's network between two buildings.

#include "orders/frmOrderNew.h"
#include "tests/orders/OrderWindowFixture.h"
#include "tests/support/DelayProxy.h"
#include "tests/support/PgCluster.h"

#include <QtCore/QElapsedTimer>

namespace {

class OrderWindowThroughANetwork : public OnEveryStore<OrderWindowFixture> {
protected:
    void SetUp() override
    {
        OnEveryStore<OrderWindowFixture>::SetUp();
        if (HasFatalFailure()) { return; }
        proxy = std::make_unique<DelayProxy>(PgCluster::instance()->port());
        // The window's data and system databases reach the server through the proxy.
        direct = db;
        db = openShopDatabase(Store::Server, folder.path(), through(), dao::server::ShopDatabase::Data);
        system = openShopDatabase(Store::Server, folder.path(), through(), dao::server::ShopDatabase::System);
        proxy->setDelay(5);
        quiet = std::make_unique<PgCluster::QuietWhile>(PgCluster::instance());
    }

    void TearDown() override
    {
        OnEveryStore<OrderWindowFixture>::TearDown();
        quiet.reset();
        db.reset();
        direct.reset();
        proxy.reset();
    }

    // The server's settings with the way to it through the proxy.
    dao::server::Settings through() const
    {
        dao::server::Settings settings = server;
        settings.port = proxy->port();
        return settings;
    }

    // The exchanges and the layer's waits that opening order `order` of
    // location `location` took, with the window's lists filled and its lines shown.
    struct Cost {
        quint64 wire = 0;
        quint64 looks = 0;
        quint64 layer = 0;
        double ms = 0;
    };
    Cost openAndClose(qint32 location, qint32 order)
    {
        const quint64 wire = proxy->exchanges();
        const quint64 looks = proxy->looks();
        const quint64 layer = db->serverRoundTrips() + system->serverRoundTrips();
        QElapsedTimer timer;
        timer.start();
        auto* w = openStored(location, order);
        const Cost cost{proxy->exchanges() - wire, proxy->looks() - looks, db->serverRoundTrips() + system->serverRoundTrips() - layer,
                        double(timer.nsecsElapsed()) / 1e6};
        EXPECT_NE(w, nullptr);
        if (w) {
            EXPECT_EQ(w->txtOrderNum->text(), QString::number(order));
            EXPECT_TRUE(w->close());
            deleteOpenWindows();
        }
        return cost;
    }

    // Another workstation, straight to the server, opens order `order` of
    // location `location`: the shop is in use (the window's indexes made).
    void openedOnAnotherWorkstation(qint32 location, qint32 order)
    {
        const auto mine = std::make_pair(db, system);
        db = direct;
        system = openShopDatabase(Store::Server, folder.path(), server, dao::server::ShopDatabase::System);
        auto* w = openStored(location, order);
        EXPECT_NE(w, nullptr);
        if (w) {
            EXPECT_TRUE(w->close());
            deleteOpenWindows();
        }
        std::tie(db, system) = mine;
    }

    std::unique_ptr<DelayProxy> proxy;
    std::shared_ptr<dao::Database> direct;
    std::unique_ptr<PgCluster::QuietWhile> quiet;
};
INSTANTIATE_TEST_SUITE_P(, OrderWindowThroughANetwork, ::testing::Values(Store::Server), storeName);

// A stored order opened on a workstation that has just connected to a shop
// in use (the window opened before on another workstation), then again (what
// the workstation learnt of the tables' definitions it keeps): its sixteen
// look-up lists, the order, its lines, the county and installer lists, the
// former sales rep and installer and the location's tax setting take at most
// twenty waits on the wire, the first opening included. A list asks again
// whether other workstations wrote once a tenth of a second has passed since
// it last asked: on a machine slowed by other work an opening takes longer
// and makes more of those looks, which are counted apart.
TEST_P(OrderWindowThroughANetwork, AStoredOrderOpensWithinTwentyExchanges)
{
    openedOnAnotherWorkstation(1, 700);
    const Cost first = openAndClose(1, 700);
    const Cost again = openAndClose(1, 700);
    RecordProperty("first_opening_exchanges", int(first.wire));
    RecordProperty("first_opening_looks", int(first.looks));
    RecordProperty("first_opening_layer_waits", int(first.layer));
    RecordProperty("first_opening_ms", int(first.ms));
    RecordProperty("opening_exchanges", int(again.wire));
    RecordProperty("opening_looks", int(again.looks));
    RecordProperty("opening_layer_waits", int(again.layer));
    RecordProperty("opening_ms", int(again.ms));
    EXPECT_LE(first.wire - first.looks, 20u)
        << "first opening: " << first.wire << " exchanges, " << first.looks << " looks, layer waits " << first.layer
        << ", " << first.ms << " ms";
    EXPECT_LE(again.wire - again.looks, 20u) << again.wire << " exchanges, " << again.looks << " looks, layer waits "
                                             << again.layer << ", " << again.ms << " ms";
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

} // namespace
