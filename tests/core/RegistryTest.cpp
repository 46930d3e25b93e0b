#include "core/Registry.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

const QString OwnKey = QStringLiteral("Software\\VessamarConsulting\\Quenzar");

class Registry : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSettings::setPath(QSettings::defaultFormat(), QSettings::SystemScope, m_machine.path());
        QSettings().clear();
    }

    TempFolder m_machine;
};

TEST_F(Registry, EachValueKindRoundTripsAndOtherKindsReadAsTheDefault)
{
    {
        cRegistry key;
        ASSERT_TRUE(key.CreateKey(OwnKey, HKEY_CURRENT_USER));
        key.SetStringValue(QStringLiteral("DBType"), QStringLiteral("ACCESS"));
        key.SetStringValue(QStringLiteral("Empty"), QString());
        key.SetLong(QStringLiteral("Small"), -5);
        key.SetLong(QStringLiteral("Large"), 2147483647);
    }
    cRegistry key;
    ASSERT_TRUE(key.OpenKey(OwnKey, HKEY_CURRENT_USER));
    EXPECT_EQ(key.GetStringValue(QStringLiteral("DBType"), QStringLiteral("d")), "ACCESS");
    EXPECT_EQ(key.GetStringValue(QStringLiteral("Empty"), QStringLiteral("d")), "");
    EXPECT_EQ(key.GetLong(QStringLiteral("Small"), 9), -5);
    EXPECT_EQ(key.GetLong(QStringLiteral("Large"), 9), 2147483647);

    EXPECT_EQ(key.GetStringValue(QStringLiteral("Small"), QStringLiteral("d")), "d");
    EXPECT_EQ(key.GetLong(QStringLiteral("DBType"), 9), 9);
    EXPECT_EQ(key.GetStringValue(QStringLiteral("Missing"), QStringLiteral("None")), "None");
    EXPECT_EQ(key.GetLong(QStringLiteral("Missing"), 9), 9);

    // The program's own key is the root of its settings store, on disk.
    QSettings store;
    store.sync();
    EXPECT_EQ(store.value(QStringLiteral("DBType")).toString(), "ACCESS");
    QFile file(store.fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("DBType=ACCESS"));
}

TEST_F(Registry, NamesOfKeysAndValuesIgnoreCase)
{
    cRegistry writer;
    ASSERT_TRUE(writer.CreateKeyNew(OwnKey + QStringLiteral("\\Toolbars"), HKEY_CURRENT_USER));
    writer.SetStringValue(QStringLiteral("ToolBar"), QStringLiteral("2"));
    writer.SetStringValue(QStringLiteral("TOOLBAR"), QStringLiteral("1"));

    cRegistry reader;
    ASSERT_TRUE(reader.OpenKeyReadOnly(QStringLiteral("SOFTWARE\\vessamarconsulting\\QUENZAR\\toolbars"),
                                       HKEY_CURRENT_USER));
    EXPECT_EQ(reader.GetStringValue(QStringLiteral("Toolbar"), QStringLiteral("None")), "1");

    QSettings store;
    store.beginGroup(QStringLiteral("Toolbars"));
    EXPECT_EQ(store.childKeys(), QStringList {QStringLiteral("ToolBar")});
}

TEST_F(Registry, KeysExistOnceCreatedEvenWithoutValues)
{
    const QString other = QStringLiteral("Software\\Other\\Program");
    for (const QString& keyName : {OwnKey, OwnKey + QStringLiteral("\\Empty"), other}) {
        cRegistry probe;
        EXPECT_FALSE(probe.OpenKey(keyName, HKEY_CURRENT_USER)) << keyName.toStdString();
        EXPECT_EQ(probe.lastResult(), RegistryResult::FileNotFound);
        EXPECT_FALSE(probe.OpenKeyReadOnly(keyName, HKEY_CURRENT_USER));

        ScopedScriptedMessages script;
        cRegistry creator;
        EXPECT_TRUE(creator.CreateKeyNew(keyName, HKEY_CURRENT_USER));
        EXPECT_TRUE(script.shown().isEmpty());
        EXPECT_TRUE(probe.OpenKey(keyName, HKEY_CURRENT_USER)) << keyName.toStdString();
    }

    // Creating an existing key opens it with its values.
    cRegistry writer;
    ASSERT_TRUE(writer.OpenKey(other, HKEY_CURRENT_USER));
    writer.SetStringValue(QStringLiteral("Name"), QStringLiteral("x"));
    cRegistry again;
    ASSERT_TRUE(again.CreateKeyNew(other, HKEY_CURRENT_USER));
    EXPECT_EQ(again.GetStringValue(QStringLiteral("Name"), QString()), "x");
    // Keys of other programs are groups named after root and path.
    EXPECT_EQ(QSettings().value(QStringLiteral("HKEY_CURRENT_USER/Software/Other/Program/Name")).toString(), "x");
}

TEST_F(Registry, ValueMembersWithoutAKeyRaise1777)
{
    const std::function<void(cRegistry&)> members[] = {
        [](cRegistry& r) { r.SetLong(QStringLiteral("a"), 1); },
        [](cRegistry& r) { r.SetStringValue(QStringLiteral("a"), QStringLiteral("b")); },
        [](cRegistry& r) { r.GetLong(QStringLiteral("a"), 1); },
        [](cRegistry& r) { r.GetStringValue(QStringLiteral("a"), QStringLiteral("b")); },
    };
    for (const auto& member : members) {
        cRegistry key;
        EXPECT_FALSE(key.OpenKey(OwnKey, HKEY_CURRENT_USER));
        try {
            member(key);
            ADD_FAILURE() << "no error raised";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), 1777);
            EXPECT_EQ(e.source(), "Class cRegistry not Initialized.");
        }
    }
}

TEST_F(Registry, ReadOnlyKeyIgnoresWrites)
{
    {
        cRegistry writer;
        ASSERT_TRUE(writer.CreateKey(OwnKey, HKEY_CURRENT_USER));
        writer.SetStringValue(QStringLiteral("SystemDB"), QStringLiteral("/srv/data/"));
    }
    cRegistry key;
    ASSERT_TRUE(key.OpenKeyReadOnly(OwnKey, HKEY_CURRENT_USER));
    key.SetStringValue(QStringLiteral("SystemDB"), QStringLiteral("/elsewhere/"));
    key.SetLong(QStringLiteral("Added"), 1);
    EXPECT_EQ(key.GetStringValue(QStringLiteral("SystemDB"), QString()), "/srv/data/");
    EXPECT_EQ(key.GetLong(QStringLiteral("Added"), 0), 0);
}

TEST_F(Registry, MachineKeyIsAStoreOfItsOwn)
{
    {
        cRegistry machine;
        ASSERT_TRUE(machine.CreateKeyNew(OwnKey, HKEY_LOCAL_MACHINE));
        machine.SetStringValue(QStringLiteral("DBType"), QStringLiteral("ACCESS"));
    }
    // The user's key does not see the machine's values.
    cRegistry user;
    EXPECT_FALSE(user.OpenKey(OwnKey, HKEY_CURRENT_USER));
    ASSERT_TRUE(user.OpenKeyReadOnly(OwnKey, HKEY_LOCAL_MACHINE));
    EXPECT_EQ(user.GetStringValue(QStringLiteral("DBType"), QString()), "ACCESS");

    cRegistry bad;
    EXPECT_FALSE(bad.OpenKey(OwnKey, 0x12345));
    EXPECT_EQ(bad.lastResult(), RegistryResult::InvalidHandle);
}

TEST_F(Registry, StoreThatCannotBeWrittenRefusesFullAccess)
{
    if (geteuid() == 0) { GTEST_SKIP() << "file permissions do not bind the superuser"; }
    {
        cRegistry machine;
        ASSERT_TRUE(machine.CreateKey(OwnKey, HKEY_LOCAL_MACHINE));
        machine.SetStringValue(QStringLiteral("DBType"), QStringLiteral("ACCESS"));
    }
    const QString folder = m_machine.path() + QStringLiteral("VessamarConsulting");
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    QFile::setPermissions(folder + QStringLiteral("/Quenzar.ini"), QFile::ReadOwner);

    cRegistry key;
    EXPECT_FALSE(key.OpenKey(OwnKey, HKEY_LOCAL_MACHINE));
    EXPECT_EQ(key.lastResult(), RegistryResult::AccessDenied);
    EXPECT_TRUE(key.OpenKeyReadOnly(OwnKey, HKEY_LOCAL_MACHINE));
    {
        ScopedScriptedMessages script;
        EXPECT_FALSE(key.CreateKeyNew(OwnKey + QStringLiteral("\\New"), HKEY_LOCAL_MACHINE));
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_EQ(script.last().text, "5");
        EXPECT_EQ(script.last().buttons, 0);
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace
