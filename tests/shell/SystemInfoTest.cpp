// The data-access information: release labels worked out from versions, and
// the window's rows as the libraries in use report them.

#include "core/WindowOpeners.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "shell/DataAccessInfo.h"
#include "shell/frmSystemInfo.h"

#include <gtest/gtest.h>

namespace {

using dataAccessInfo::Component;

TEST(DataAccessInfo, ReleaseLabelsAndTheirVersionText)
{
    struct Case {
        Component component;
        const char* version;
        const char* text;  // nullptr: raises `error`
        long error;
    };
    const Case cases[] = {
        {Component::Sqlite, "3.40.1", "SQLite 3.40  |  Prod # : 3.40.1.0", 0},
        {Component::Sqlite, "3.7", "SQLite 3.7  |  Prod # : 3.7.0.0", 0},
        {Component::Qt, "6.4.2", "Qt 6.4  |  Prod # : 6.4.2.0", 0},
        {Component::Qt, "6.5.3", "Qt 6.5 LTS  |  Prod # : 6.5.3.0", 0},
        {Component::Qt, "5.15.2", "Qt 5.15 LTS  |  Prod # : 5.15.2.0", 0},
        {Component::Qt, "6.10.0", "Qt 6.10  |  Prod # : 6.10.0.0", 0},
        {Component::Qt, "6", "Qt 6.0  |  Prod # : 6.0.0.0", 0},
        {Component::Sodium, "1.0.18", "libsodium 1.0  |  Prod # : 1.0.18.0", 0},
        // A version that is no version stops the window's loading.
        {Component::Sqlite, "", nullptr, RuntimeError::TypeMismatch},
        {Component::Qt, "6.x.1", nullptr, RuntimeError::TypeMismatch},
        {Component::Sodium, "1.0.18-rc", nullptr, RuntimeError::TypeMismatch},
        {Component::Sqlite, "3.70000.1", nullptr, RuntimeError::Overflow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        try {
            const QString text = dataAccessInfo::versionText(c.component, QString::fromLatin1(c.version));
            ASSERT_NE(c.text, nullptr) << "gave " << text.toStdString();
            EXPECT_EQ(text, QString::fromLatin1(c.text));
        } catch (const AppError& error) {
            EXPECT_EQ(c.text, nullptr) << "raised " << error.number();
            EXPECT_EQ(error.number(), c.error);
        }
    }
}

TEST(DataAccessInfo, TheWindowShowsTheLibrariesInUse)
{
    ScopedScriptedMessages messages;
    frmSystemInfo window;
    window.setProperty("PeachTreeSDK", QStringLiteral("N/A - Not Used"));
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("System Data Acesss Info"));
    EXPECT_TRUE(messages.shown().isEmpty());

    const QString sqlite = dataAccessInfo::runtimeVersion(Component::Sqlite);
    const QString qt = dataAccessInfo::runtimeVersion(Component::Qt);
    EXPECT_EQ(window.rowText(QStringLiteral("txtJetVersion")),
              dataAccessInfo::releaseLabel(Component::Sqlite, sqlite) + QStringLiteral("  |  Prod # : ")
                  + dataAccessInfo::productVersion(sqlite));
    EXPECT_TRUE(window.rowText(QStringLiteral("txtMDACVersion")).startsWith(QStringLiteral("Qt ")));
    EXPECT_TRUE(window.rowText(QStringLiteral("txtSodiumVersion")).startsWith(QStringLiteral("libsodium 1.")));
    EXPECT_EQ(window.rowText(QStringLiteral("txtCrystalInfo")),
              QStringLiteral("Qt Print Support:  ") + dataAccessInfo::productVersion(qt));
    EXPECT_EQ(window.rowText(QStringLiteral("txtQuickBooksSDQInfo")),
              QStringLiteral("QBFC Library Not Found in Default Directory"));
    EXPECT_EQ(window.rowText(QStringLiteral("txtPeachTreeSDK")), QStringLiteral("N/A - Not Used"));
    EXPECT_FALSE(window.rowText(QStringLiteral("txtWinPath")).isEmpty());
    EXPECT_TRUE(dataAccessInfo::sqliteDriverAvailable()) << "the program opens its files through this driver";
}

} // namespace
