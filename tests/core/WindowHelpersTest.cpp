#include "core/WindowHelpers.h"
#include "platform/runtime/AppError.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtGui/QScreen>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(PathHelpers, DirectoryAndFileNameOfPaths)
{
    struct Case {
        const char* path;
        const char* directory;
        const char* fileName;
    };
    const Case cases[] = {
        {"C:\\DATA\\x.mdb", "C:\\DATA", "x.mdb"},
        {"C:\\x.mdb", "C:", "x.mdb"},
        {"C:x.mdb", "C", "x.mdb"},
        {"C:\\", "C:", ""},
        {"\\x.mdb", "", ""},
        {"x.mdb", "", ""},
        {"report.rpt", "", ""},
        {"", "", ""},
        {"/srv/data/DATA.MDB", "/srv/data", "DATA.MDB"},
        {"/srv/data/", "/srv/data", ""},
        {"/x.mdb", "", ""},
        {"/srv\\mixed/x.mdb", "/srv\\mixed", "x.mdb"},
    };
    for (const Case& c : cases) {
        const QString path = QString::fromLatin1(c.path);
        EXPECT_EQ(GetPathDirectory(path), QString::fromLatin1(c.directory)) << c.path;
        EXPECT_EQ(GetPathFileName(path), QString::fromLatin1(c.fileName)) << c.path;
    }
}

TEST(WindowHelpers, UserAndWorkstationNamesAreUpperCase)
{
    const QString user = GetLoginUserName();
    EXPECT_FALSE(user.isEmpty());
    EXPECT_EQ(user, user.toUpper());
    const QString host = QSysInfo::machineHostName();
    EXPECT_EQ(GetWorkstationName(), host.size() < 50 ? host.toUpper() : QString());
}

TEST(WindowHelpers, ShowFormAtSavedPosition)
{
    struct Case {
        const char* saved;  // nullptr: no setting
        QRect expected;     // null: the form stays where it was
    };
    const Case cases[] = {
        {nullptr, {}},
        {"", {}},
        {"100,200,0,300", {}},
        {"100,abc,500,400", {100, -1, 500, 400}},
        {"1,2,100000,400", {}},
        {"  100,  200 ,640 ,   480 ", {100, 200, 640, 480}},
        {"10.4,20,300.2,200", {10, 20, 300, 200}},
        {"10.5,20,300,200", {-1, 20, 300, 200}},
        {"-5,20,300,200", {-1, 20, 300, 200}},
        {"10,20,300", {}},
    };
    const QRect start(30, 40, 250, 150);
    for (const Case& c : cases) {
        QSettings settings;
        settings.remove(QStringLiteral("FormPositions"));
        if (c.saved) { settings.setValue(QStringLiteral("FormPositions/frmCustomerLst"), QString::fromLatin1(c.saved)); }

        QWidget form;
        form.setObjectName(QStringLiteral("frmCustomerLst"));
        form.setGeometry(start);
        ShowFormAtSavedPosition(form);
        const char* label = c.saved ? c.saved : "none";
        EXPECT_TRUE(form.isVisible()) << label;
        if (c.expected.isNull()) {
            EXPECT_EQ(form.geometry(), start) << label;
        } else {
            // A saved position places the window's frame.
            EXPECT_EQ(form.pos(), c.expected.topLeft()) << label;
            EXPECT_EQ(form.size(), c.expected.size()) << label;
        }
    }
}

TEST(WindowHelpers, SavedPositionOfAChildWindowPlacesItsFrame)
{
    QSettings().setValue(QStringLiteral("FormPositions/frmOrderLst"), QStringLiteral("20,30,400,300"));
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("frmOrderLst"));
    QMdiSubWindow* frame = area.addSubWindow(form);
    ShowFormAtSavedPosition(*form);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->geometry(), QRect(20, 30, 400, 300));
}

TEST(WindowHelpers, CenterFormOnScreenAndInTheMainWindowArea)
{
    QWidget form;
    form.resize(201, 100);
    CenterForm(form);
    const QRect screen = form.screen()->geometry();
    EXPECT_EQ(form.pos(), QPoint(screen.x() + (screen.width() - 201) / 2, screen.y() + (screen.height() - 100) / 2));
    EXPECT_EQ(form.size(), QSize(201, 100));

    QMdiArea area;
    area.resize(800, 600);
    area.show();
    auto* child = new QWidget;
    QMdiSubWindow* frame = area.addSubWindow(child);
    frame->resize(301, 200);
    CenterForm(*child);
    const QSize room = area.viewport()->size();
    EXPECT_EQ(frame->pos(), QPoint((room.width() - 301) / 2, (room.height() - 200) / 2));
}

TEST(WindowHelpers, SelectComboTextFindsColumnZeroIgnoringCase)
{
    QStandardItemModel model;
    for (const char* code : {"TX", "CA", "NY"}) {
        model.appendRow({new QStandardItem(QString::fromLatin1(code)), new QStandardItem(QStringLiteral("rate"))});
    }
    QComboBox combo;
    combo.setEditable(true);
    combo.setModel(&model);

    struct Case {
        const char* text;
        int row;
    };
    for (const Case c : {Case {"ca", 1}, Case {"TX", 0}, Case {"zz", 2}, Case {"", 2}}) {
        combo.setCurrentIndex(0);
        combo.setEditText(QString::fromLatin1(c.text));
        SelectComboText(combo);
        EXPECT_EQ(combo.currentIndex(), c.row) << c.text;
    }
    QComboBox empty;
    SelectComboText(empty);
    EXPECT_EQ(empty.currentIndex(), -1);
}

TEST(GShell, ErrorTable)
{
    constexpr long Base = -2147220456L;
    struct Case {
        int result;
        long number;
        const char* text;
    };
    const char* generic = "An error occurred occurred whilst trying to open or print the selected file.";
    const Case cases[] = {
        {0, 7, "Out of memory"},
        {1, Base + 1, generic},
        {2, 53, "File not found"},
        {3, 76, "Path not found"},
        {5, 75, "Path/file access error"},
        {8, 7, "Out of memory"},
        {11, Base + 11, "The executable file is invalid or corrupt"},
        {25, Base + 25, generic},
        {26, 75, "A sharing violation occurred."},
        {27, Base + 27, "This file type does not have a valid file association."},
        {28, 286, "The file could not be opened due to time out. Please try again in a moment."},
        {29, 285, "The file could not be opened because the DDE transaction failed. Please try again in a moment."},
        {30, 285,
         "The file could not be opened because the target application is busy. Please try again in a moment."},
        {31, Base + 31, "No application is associated with this file type."},
        {32, 48, "The specified dynamic-link library was not found."},
    };
    const QString source = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
        + QStringLiteral(".GShell");
    for (const Case& c : cases) {
        const AppError error = GShellError(c.result);
        EXPECT_EQ(error.number(), c.number) << c.result;
        EXPECT_EQ(error.description(), QString::fromLatin1(c.text)) << c.result;
        EXPECT_EQ(error.source(), source);
    }
}

class GShellFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeFile(QStringLiteral("manual.pdf"), QFile::ReadOwner | QFile::WriteOwner);
        writeFile(QStringLiteral("setup.exe"), QFile::ReadOwner | QFile::WriteOwner);
        writeFile(QStringLiteral("tool.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void writeFile(const QString& name, QFile::Permissions permissions)
    {
        QFile file(m_folder.file(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        file.setPermissions(permissions);
    }
    // GShell's result and the number of its recorded error (0 for none).
    std::pair<bool, long> run(const QString& file, const QString& parameters = QString(),
                              const QString& directory = QString(), const QString& verb = QStringLiteral("open"))
    {
        const bool ok = GShell(file, 10, parameters, directory, verb);
        const std::optional<AppError> error = lastGShellError();
        return {ok, error ? error->number() : 0};
    }

    TempFolder m_folder;
    ScriptedShellService m_shell;
};

TEST_F(GShellFiles, FailuresAreRecordedThroughTheTable)
{
    constexpr long NoAssociation = -2147220456L + 31;
    EXPECT_EQ(run(m_folder.file(QStringLiteral("missing.pdf"))), std::make_pair(false, 53L));
    EXPECT_EQ(run(m_folder.file(QStringLiteral("nowhere/missing.pdf"))), std::make_pair(false, 76L));
    EXPECT_EQ(run(QStringLiteral("manual.pdf"), QString(), m_folder.file(QStringLiteral("nowhere"))),
              std::make_pair(false, 76L));
    EXPECT_EQ(run(m_folder.file(QStringLiteral("manual.pdf")), QString(), QString(), QStringLiteral("print")),
              std::make_pair(false, NoAssociation));

    m_shell.succeeds = false;
    EXPECT_EQ(run(m_folder.file(QStringLiteral("manual.pdf"))), std::make_pair(false, NoAssociation));
    EXPECT_EQ(lastGShellError()->description(), "No application is associated with this file type.");
    EXPECT_EQ(run(QStringLiteral("https://example.com/zip?code=12345")), std::make_pair(false, NoAssociation));
    EXPECT_EQ(run(m_folder.file(QStringLiteral("tool.sh"))), std::make_pair(false, -2147220456L + 11));

    // A success clears the error recorded before.
    m_shell.succeeds = true;
    EXPECT_EQ(run(m_folder.file(QStringLiteral("manual.pdf"))), std::make_pair(true, 0L));
    EXPECT_FALSE(lastGShellError().has_value());

    if (geteuid() != 0) {
        QFile::setPermissions(m_folder.file(QStringLiteral("manual.pdf")), QFile::WriteOwner);
        EXPECT_EQ(run(m_folder.file(QStringLiteral("manual.pdf"))), std::make_pair(false, 75L));
    }
}

TEST_F(GShellFiles, OpensDocumentsAndAddressesAndStartsProgramsWithoutAShell)
{
    EXPECT_TRUE(run(m_folder.file(QStringLiteral("setup.exe"))).first);
    EXPECT_TRUE(run(QStringLiteral("manual.pdf"), QString(), m_folder.path()).first);
    EXPECT_TRUE(run(QStringLiteral("https://example.com/a?b=1&c=$(rm -rf x)"), QString(), QString(), QString()).first);
    EXPECT_TRUE(run(QStringLiteral("www.example.com")).first);
    ASSERT_EQ(m_shell.opened.size(), 4);
    EXPECT_EQ(m_shell.opened.at(0), QUrl::fromLocalFile(m_folder.file(QStringLiteral("setup.exe"))));
    EXPECT_EQ(m_shell.opened.at(1), QUrl::fromLocalFile(m_folder.file(QStringLiteral("manual.pdf"))));
    EXPECT_EQ(m_shell.opened.at(2).toString(), "https://example.com/a?b=1&c=$(rm -rf x)");
    EXPECT_EQ(m_shell.opened.at(3).toString(), "http://www.example.com");

    EXPECT_TRUE(run(m_folder.file(QStringLiteral("tool.sh")), QStringLiteral("one \"two three\" $HOME;rm"),
                    m_folder.path())
                    .first);
    ASSERT_EQ(m_shell.started.size(), 1);
    EXPECT_EQ(m_shell.started.at(0).program, m_folder.file(QStringLiteral("tool.sh")));
    EXPECT_EQ(m_shell.started.at(0).arguments,
              (QStringList {QStringLiteral("one"), QStringLiteral("two three"), QStringLiteral("$HOME;rm")}));
    EXPECT_EQ(m_shell.started.at(0).workingDirectory, m_folder.path());
}

} // namespace
