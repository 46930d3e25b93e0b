#include "core/MessageBoxes.h"
#include "core/ProgramIcon.h"
#include "core/QtMessageService.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "tests/support/TestSupport.h"

#include <QtGui/QIcon>
#include <QtWidgets/QMessageBox>
#include <gtest/gtest.h>

namespace {

TEST(MessageBoxes, ConfirmExitAsksOnlyWhenDirty)
{
    ScopedScriptedMessages script;
    EXPECT_TRUE(ConfirmExit(false));
    EXPECT_TRUE(script.shown().isEmpty());

    struct Case { int answer; bool result; };
    for (const Case c : {Case{MsgAnswer::Yes, true}, Case{MsgAnswer::No, false}, Case{MsgAnswer::Cancel, false}}) {
        script.queueAnswer(c.answer);
        EXPECT_EQ(ConfirmExit(true), c.result);
        EXPECT_EQ(script.last().text, QStringLiteral("Record has changed.\rExit without saving?"));
        EXPECT_EQ(script.last().title, "Confirm Exit");
        EXPECT_EQ(script.last().buttons, 291);
    }
}

TEST(MessageBoxes, ConfirmDeleteNamesTheRecordKindWithNoPreselected)
{
    ScopedScriptedMessages script;
    EXPECT_FALSE(ConfirmDelete(QStringLiteral("Customer")));  // default button is No
    EXPECT_EQ(script.last().text, "Delete the current Customer?");
    EXPECT_EQ(script.last().title, "Confirm Delete");
    script.queueAnswer(MsgAnswer::Yes);
    EXPECT_TRUE(ConfirmDelete(QStringLiteral("Customer")));
}

TEST(MessageBoxes, NoticeAndNotImplemented)
{
    ScopedScriptedMessages script;
    NotImplemented();
    EXPECT_EQ(script.last().text, "This feature is not implemented in the current version.");
    EXPECT_EQ(script.last().buttons, 65);
    EXPECT_EQ(ShowMessage(QStringLiteral("x"), 0, QStringLiteral("T")), MsgAnswer::OK);
    EXPECT_EQ(script.last().title, "T");
}

TEST(MessageBoxes, FieldProblemPrompt)
{
    ScopedScriptedMessages script;
    EXPECT_EQ(ShowFieldProblem(3022, QStringLiteral("dup"), QStringLiteral("UPDATE t SET a=1"),
                               QStringLiteral("clsDAOEntry:SQLUpdateRow")),
              0);
    EXPECT_EQ(script.last().text, "System Prompt: UPDATE t SET a=1\n\nProblem Field: clsDAOEntry:SQLUpdateRow");
    EXPECT_EQ(script.last().buttons, 0);
}

TEST(MessageBoxes, ErrorBoxNumberLineVariants)
{
    struct Case { const char* procedure; const char* numberLine; };
    const Case cases[] = {
        {"tplLst.cmdAddClick", "Error Number  "},
        {"Login.OkButtonClick", "Error Number  "},
        {"MDIForm.UnLoad:", "Error Number  "},
        {"frmCustomerAdd.cmdOrderNew_Click", "Error Number  "},
        {"frmCustomerAdd.cmdSave_Click", "Error Number:  "},
        {"clsData.dbOpenAccess", "Error Number:  "},
        {"tplLstX", "Error Number:  "},
    };
    for (const Case& c : cases) {
        const QString text = errorBoxText(QString::fromLatin1(c.procedure), 3022, QStringLiteral("DAO.Database"),
                                          QStringLiteral("Duplicate"));
        const QString expected = QStringLiteral("Error Occurred in Procedure:  ") + QString::fromLatin1(c.procedure)
            + u'\r' + QString::fromLatin1(c.numberLine) + QStringLiteral("3022\rError Source:  DAO.Database\r")
            + QStringLiteral("Error Description:  Duplicate");
        EXPECT_EQ(text, expected) << c.procedure;
    }
}

TEST(MessageBoxes, ErrorBoxWithEmptySourceAndExtraLines)
{
    ScopedScriptedMessages script;
    ShowErrorBox(QStringLiteral("frmX.Form_Load"), AppError(5, QString(), QStringLiteral("Bad")),
                 QStringLiteral("Error Info: x"));
    EXPECT_TRUE(script.last().text.contains(QStringLiteral("\rError Source:  \r")));
    EXPECT_TRUE(script.last().text.endsWith(QStringLiteral("Error Description:  Bad\rError Info: x")));
    EXPECT_EQ(script.last().buttons, 0);
}

// A box as wide as its title needs, so the title bar does not cut it.
TEST(MessageBoxes, TheBoxIsWideEnoughForItsTitle)
{
    const QString title = QStringLiteral("Error Occurred in Procedure: frmCustomerAdd.cmdOrderDelete_Click");
    QMessageBox box(QMessageBox::Information, title, QStringLiteral("Short."));
    const int before = box.sizeHint().width();
    keepTitleWhole(box, title);
    EXPECT_GT(box.sizeHint().width(), before);
    EXPECT_GE(box.sizeHint().width(), box.fontMetrics().horizontalAdvance(title));
}

TEST(ProgramIcon, DrawnAtTheSizesTheDesktopAsksFor)
{
    const QIcon icon = programIcon();
    for (int size : {16, 32, 48, 128}) {
        EXPECT_EQ(icon.pixmap(size, size).size(), QSize(size, size)) << size;
    }
    EXPECT_FALSE(icon.isNull());
}

} // namespace
