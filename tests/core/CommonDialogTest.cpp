#include "core/CommonDialog.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

const QChar NUL = QChar(0);

TEST(CommonDialog, FilterListsOfEachFilterValue)
{
    struct Case {
        qint32 filter;
        QString custom;
        QStringList nameFilters;
    };
    const QString quickBooks = QStringLiteral("QuickBooks") + NUL + QStringLiteral("*.QBW");
    const Case cases[] = {
        {0, QString(), {}},
        {1, QString(), {QStringLiteral("FaxMan Files (*.fmf *.fmp)")}},
        {2, QString(), {QStringLiteral("Image Files (*.bmp *.tif *.dcx *.fmf *.fmp)")}},
        {3, QString(), {QStringLiteral("Text Files (*.txt)")}},
        {4, QString(), {QStringLiteral("Log Files (*.log)")}},
        {5, QString(), {QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*)")}},
        {6, QString(),
         {QStringLiteral("Image Files (*.bmp *.tif *.dcx *.fmf *.fmp)"), QStringLiteral("Text Files (*.txt)")}},
        {7, QString(), {}},
        {7, quickBooks, {QStringLiteral("QuickBooks (*.QBW)")}},
        {7, quickBooks + NUL, {QStringLiteral("QuickBooks (*.QBW)")}},
        {8, quickBooks, {}},
        {-1, QString(), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cCommonDialog::nameFilters(c.filter, c.custom), c.nameFilters) << c.filter;
    }
    EXPECT_EQ(cCommonDialog::BuildFilterString(5, QString()),
              QStringLiteral("Text Files") + NUL + QStringLiteral("*.txt") + NUL + QStringLiteral("All Files") + NUL
                  + QStringLiteral("*.*") + NUL + NUL);
    EXPECT_EQ(cCommonDialog::BuildFilterString(0, QString()), QString());
}

TEST(CommonDialog, OpenAsksWithTitleFolderAndFilter)
{
    ScopedScriptedFileDialogs dialogs;
    dialogs.queueFileName(QStringLiteral("/srv/books/Store.QBW"));
    cCommonDialog dialog;
    dialog.setTitle(QStringLiteral("Locate QuickBooks File"));
    dialog.setStartDirectory(QStringLiteral("/srv/"));
    dialog.setFilter(7);
    dialog.setCustomFilter(QStringLiteral("QuickBooks") + NUL + QStringLiteral("*.QBW"));

    EXPECT_TRUE(dialog.ShowOpen());
    EXPECT_EQ(dialog.Filename(), "/srv/books/Store.QBW");
    EXPECT_EQ(dialog.StartDirectory(), "/srv/");  // SaveLastDir is off
    ASSERT_EQ(dialogs.requests().size(), 1);
    EXPECT_EQ(dialogs.last().kind, FileDialogRequest::Open);
    EXPECT_EQ(dialogs.last().title, "Locate QuickBooks File");
    EXPECT_EQ(dialogs.last().startDirectory, "/srv/");
    EXPECT_EQ(dialogs.last().nameFilters, QStringList {QStringLiteral("QuickBooks (*.QBW)")});

    dialogs.queueFileName(QStringLiteral("/tmp/out.txt"));
    EXPECT_TRUE(dialog.ShowSave());
    EXPECT_EQ(dialogs.last().kind, FileDialogRequest::Save);
    EXPECT_EQ(dialog.Filename(), "/tmp/out.txt");
}

TEST(CommonDialog, CancelChangesNothing)
{
    ScopedScriptedFileDialogs dialogs;
    cCommonDialog dialog;
    dialog.setSaveLastDir(true);
    dialog.setStartDirectory(QStringLiteral("/srv/"));
    dialog.setFilename(QStringLiteral("/srv/old.mdb"));
    dialogs.queueCancel();
    EXPECT_FALSE(dialog.ShowOpen());
    EXPECT_FALSE(dialog.ShowSave());  // an empty queue cancels as well
    EXPECT_EQ(dialog.Filename(), "/srv/old.mdb");
    EXPECT_EQ(dialog.StartDirectory(), "/srv/");
    EXPECT_EQ(dialogs.requests().size(), 2);
}

TEST(CommonDialog, SaveLastDirStartsTheNextDialogInTheChosenFolder)
{
    ScopedScriptedFileDialogs dialogs;
    cCommonDialog dialog;
    dialog.setSaveLastDir(true);
    dialog.setStartDirectory(QStringLiteral("/home/"));
    dialogs.queueFileName(QStringLiteral("/srv/data/DATA.MDB"));
    dialogs.queueFileName(QStringLiteral("/x.mdb"));
    ASSERT_TRUE(dialog.ShowOpen());
    EXPECT_EQ(dialog.StartDirectory(), "/srv/data/");
    ASSERT_TRUE(dialog.ShowOpen());
    EXPECT_EQ(dialogs.last().startDirectory, "/srv/data/");
    EXPECT_EQ(dialog.StartDirectory(), "/");

    EXPECT_EQ(cCommonDialog::GetFolderOfPath(QStringLiteral("C:\\DATA\\x.mdb")), "C:\\DATA\\");
    EXPECT_EQ(cCommonDialog::GetFolderOfPath(QStringLiteral("C:\\x.mdb")), "C:\\");
    EXPECT_EQ(cCommonDialog::GetFolderOfPath(QStringLiteral("x.mdb")), "");
}

} // namespace
