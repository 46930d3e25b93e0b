#include "platform/runtime/MessageService.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QCoreApplication>
#include <gtest/gtest.h>

namespace {

TEST(MessageService, DefaultAnswerFollowsTheDefaultButton)
{
    struct Case { int buttons; int answer; };
    const Case cases[] = {
        {0, MsgAnswer::OK}, {64, MsgAnswer::OK}, {65, MsgAnswer::OK}, {276, MsgAnswer::No},
        {291, MsgAnswer::No}, {323, MsgAnswer::No}, {532, MsgAnswer::Yes}, {35, MsgAnswer::Yes},
    };
    for (const Case& c : cases) { EXPECT_EQ(defaultAnswer(c.buttons), c.answer) << c.buttons; }
}

TEST(MessageService, ScriptedServiceRecordsAndAnswers)
{
    ScopedScriptedMessages script;
    script.queueAnswer(MsgAnswer::Yes);
    EXPECT_EQ(MsgBox(QStringLiteral("First?"), 291, QStringLiteral("Title")), MsgAnswer::Yes);
    EXPECT_EQ(MsgBox(QStringLiteral("Second?"), 291), MsgAnswer::No);
    ASSERT_EQ(script.shown().size(), 2);
    EXPECT_EQ(script.shown()[0].title, "Title");
    EXPECT_EQ(script.shown()[1].title, applicationTitle());
    EXPECT_EQ(script.last().text, "Second?");
}

TEST(MessageService, TitleIsSystemErrorWithoutAProductName)
{
    setProductName(QString());
    EXPECT_EQ(applicationTitle(), "System Error");
    setProductName(QStringLiteral("Quenzar"));
    EXPECT_EQ(applicationTitle(), "Quenzar");
}

} // namespace
