// Pictures of the shell's tool windows for a person to look at, written as PNG
// files into the folder named by QUENZAR_SCREENSHOTS. Run by hand:
//   QUENZAR_SCREENSHOTS=/tmp/shots build/tests/shell/test_shell
//     --gtest_also_run_disabled_tests --gtest_filter='*Screenshots*'

#include "core/Globals.h"
#include "core/clsData.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/runtime/MessageService.h"
#include "shell/OrgInfo.h"
#include "shell/LoginSession.h"
#include "shell/frmCalculator.h"
#include "shell/frmDatabaseLocation.h"
#include "shell/frmLogin.h"
#include "shell/frmSetupCheckList.h"
#include "shell/frmSystemInfo.h"
#include "shell/frmUserLt.h"
#include "shell/frmUsrMn.h"
#include "tests/shell/StoreFolder.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtGui/QPixmap>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <gtest/gtest.h>

namespace {

TEST(ShellScreens, DISABLED_Screenshots)
{
    const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
    ASSERT_FALSE(out.isEmpty());
    QDir().mkpath(out);
    ScopedScriptedMessages messages;
    StoreFolder store;
    store.open();
    store.execute(QStringLiteral("System.MDB"),
                  QStringLiteral("UPDATE SetupCheckList SET Organization = -1, SetupDirectory = -1"));

    auto save = [&out](QWidget& w, const char* name) {
        w.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.grab().save(out + u'/' + QLatin1String(name)));
    };
    frmSetupCheckList checklist;
    save(checklist, "frmSetupCheckList.png");

    frmCalculator calculator;
    for (auto key : {Calculator::Key::Digit1, Calculator::Key::Digit2, Calculator::Key::Plus, Calculator::Key::Digit3,
                     Calculator::Key::Equals, Calculator::Key::MemoryStore, Calculator::Key::Divide,
                     Calculator::Key::Digit7, Calculator::Key::Equals}) {
        calculator.press(key);
    }
    save(calculator, "frmCalculator.png");

    frmSystemInfo info;
    info.setPeachTreeSDK(QStringLiteral("N/A - Not Used"));
    save(info, "frmSystemInfo.png");

    users::createFirstUser(*gclsData->dbSystem(), 1, QStringLiteral("MGRPASS"));
    store.addUser(QStringLiteral("CLERK"), QStringLiteral("CLERKPW"), 1, UserRights{});
    gsUserID = QStringLiteral("MANAGER");
    frmUserLt listing;
    save(listing, "frmUserLt.png");
    frmUsrMn maintenance;
    maintenance.setPushedButton(QStringLiteral("Edit"));
    maintenance.setUserSetup(true);
    maintenance.setUserID(QStringLiteral("MANAGER"));
    maintenance.setLocationNum(1);
    save(maintenance, "frmUsrMn.png");

    OrgInfo organisation;
    for (int tab = 0; tab < 3; ++tab) {
        organisation.vseTab()->setCurrentIndex(tab);
        save(organisation, QStringLiteral("OrgInfo-%1.png").arg(tab + 1).toLatin1().constData());
    }

    frmDatabaseLocation preferences;
    preferences.setDBType(QStringLiteral("ACCESS"));
    preferences.setSystemDatabaseLocation(store.path());
    save(preferences, "frmDatabaseLocation.png");
    frmDatabaseLocation serverPreferences;
    dao::server::Settings server;
    server.host = QStringLiteral("shop-server.lan");
    server.database = QStringLiteral("quenzar");
    server.role = QStringLiteral("counter1");
    server.sslMode = QStringLiteral("verify-full");
    server.sslRootCert = QStringLiteral("/etc/quenzar/shop-ca.crt");
    serverPreferences.setServerSettings(server);
    serverPreferences.setReportsFolder(QStringLiteral("/srv/quenzar/reports/"));
    serverPreferences.setDBType(QStringLiteral("ODBC"));
    save(serverPreferences, "frmDatabaseLocation-server.png");
    frmLogin login(*gclsData);
    login.txtUserID()->setText(QStringLiteral("MANAGER"));
    login.txtPassword()->setText(QStringLiteral("MGRPASS"));
    save(login, "frmLogin.png");
    EXPECT_TRUE(messages.shown().isEmpty());
    gclsData.reset();
}

} // namespace
