// The promotion windows of a person whose rights give them, on a whole shop:
// on the shop's server that person logs on as his own login, and what the
// windows write through (a stored query's view included) must be his to write.

#include "core/Globals.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/runtime/MessageService.h"
#include "promotions/PromotionsWindows.h"
#include "promotions/frmPromoPaysDetailAdd.h"
#include "tests/shell/StoreFolder.h"
#include "tests/support/TestStores.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

namespace {

class PromotionsOfAPerson : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        resetProgramState();
        store.open();
        ASSERT_TRUE(gclsData && gclsData->dbData());
        store.execute(Data, QStringLiteral("INSERT INTO tblPromotion (PromoID, PromoName, ProgrammingProviderID, "
                                           "PromotionTypeID, IncomeInstallationPrimary) VALUES (9, 'NINE', 1, 1, 20)"));
        store.execute(Data, QStringLiteral("INSERT INTO tblPromotionDetail (PromoID, ReceiverNum, PaysInstallation) "
                                           "VALUES (9, 1, 0)"));
        promotions::registerWindows();
    }
    void TearDown() override
    {
        const QList<QWidget*> open = windowOpeners().openWindows();
        for (QWidget* w : open) {
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            delete w;
        }
        db.reset();
        resetProgramState();
    }

    // Logs on as a user of these rights alone: on the server as his own login.
    void logOnWith(const UserRights& rights)
    {
        store.addUser(QStringLiteral("PROMO"), QStringLiteral("PROMOPW"), 1, rights);
        if (GetParam() == Store::Server) {
            ASSERT_TRUE(gclsData->logOnAs(QStringLiteral("PROMO"), QStringLiteral("PROMOPW")));
        }
        gsUserID = QStringLiteral("PROMO");
        gUserRights = rights;
        gbIncomePayout = rights.incomePayout;
        db = gclsData->dbData();
    }

    frmPromoPaysDetailAdd* openPosition(qint32 position, int pushed)
    {
        return qobject_cast<frmPromoPaysDetailAdd*>(
            windowOpeners().openNew(QStringLiteral("frmPromoPaysDetailAdd"),
                                    {{QStringLiteral("PromoID"), 9},
                                     {QStringLiteral("ReceiverNum"), position},
                                     {QStringLiteral("PushedButton"), pushed}},
                                    [this](QWidget& w) {
                                        static_cast<EntryWindow&>(w).setDataDatabase(db);
                                        invokeDisplay(w);
                                    }));
    }
    QString stored(const QString& sql) const { return fieldText(store.scalar(Data, sql)); }
    QString shown() const
    {
        QStringList out;
        for (const ShownMessage& m : messages.shown()) { out.append(m.text); }
        return out.join(u'|');
    }

    ScopedScriptedMessages messages;
    StoreFolder store{GetParam()};
    std::shared_ptr<dao::Database> db;
};
INSTANTIATE_TEST_SUITE_P(Stores, PromotionsOfAPerson, everyStore(), storeName);

// The receiver positions are written through the join of a promotion with its
// positions: the person who keeps promotions changes and adds them.
TEST_P(PromotionsOfAPerson, APersonWhoKeepsPromotionsSavesAReceiverPosition)
{
    logOnWith({.commissions = true});
    if (HasFatalFailure()) { return; }
    frmPromoPaysDetailAdd* w = openPosition(1, 1);
    ASSERT_TRUE(w);
    w->chkPaysInstallation->setChecked(true);
    w->cmdNew()->click();
    EXPECT_EQ(shown(), QString());
    EXPECT_EQ(stored(QStringLiteral("SELECT PaysInstallation FROM tblPromotionDetail WHERE PromoID = 9 AND "
                                    "ReceiverNum = 1")),
              QStringLiteral("-1"));

    frmPromoPaysDetailAdd* added = openPosition(-1, 0);
    ASSERT_TRUE(added);
    added->dbReceiverNum->setValue(2);
    added->chkPaysActivation->setChecked(true);
    added->cmdNew()->click();
    EXPECT_EQ(shown(), QString());
    EXPECT_EQ(stored(QStringLiteral("SELECT PaysActivation FROM tblPromotionDetail WHERE PromoID = 9 AND "
                                    "ReceiverNum = 2")),
              QStringLiteral("-1"));
}

} // namespace
