// Pictures of the distance calculator over the shipped zip code list, for a
// person to look at, written as PNG files into the folder named by
// QUENZAR_SCREENSHOTS. Run by hand:
//   QUENZAR_SCREENSHOTS=/tmp/shots build/tests/reference/test_reference
//     --gtest_also_run_disabled_tests --gtest_filter='*Screenshots*'

#include "core/Globals.h"
#include "platform/dao/Database.h"
#include "platform/runtime/MessageService.h"
#include "reference/CityPicker.h"
#include "reference/ReferenceRows.h"
#include "reference/frmDistance.h"
#include "tests/orders/CatalogueTables.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtGui/QPixmap>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QTabWidget>
#include <gtest/gtest.h>

namespace {

TEST(DistanceCalculatorScreens, DISABLED_Screenshots)
{
    const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
    ASSERT_FALSE(out.isEmpty());
    QDir().mkpath(out);
    TempFolder folder;
    ScopedScriptedMessages messages;
    auto db = dao::Database::open(folder.file(QStringLiteral("DATA.MDB")), false, true);
    createCatalogueTables(*db, {QStringLiteral("tblZipCode"), QStringLiteral("tlkpState"), QStringLiteral("tlkpCounty")});
    reference::loadReferenceRows(*db);
    gsDefaultStateCode = QStringLiteral("NY");
    gsDefaultZipCode = QStringLiteral("10001");

    reference::frmDistance w;
    w.setDataDatabase(db);
    w.show();
    QCoreApplication::processEvents();
    w.cboState->setCurrentIndex(w.cboState->findText(QStringLiteral("California")));
    w.cboState_Click();
    w.cboDestinationCity->chooseZipCode(QStringLiteral("90012"));
    w.cmdCalculateDistance->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.grab().save(out + QStringLiteral("/frmDistance.png")));
    w.cboDestinationCity->showPopup();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.cboDestinationCity->view()->window()->grab().save(out + QStringLiteral("/frmDistance-cities.png")));
    w.cboDestinationCity->hidePopup();

    w.vsTabDistanceCalculator->setCurrentIndex(1);
    w.txtNumberofMiles->setText(QStringLiteral("3"));
    w.Command2->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.grab().save(out + QStringLiteral("/frmDistance-radius.png")));
    EXPECT_TRUE(messages.shown().isEmpty());
    resetProgramState();
}

} // namespace
