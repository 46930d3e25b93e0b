#include "platform/runtime/MessageService.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTextStream>

namespace {

class StderrMessageService : public MessageService {
public:
    int show(const QString& text, int buttons, const QString& title) override
    {
        QTextStream err(stderr);
        err << title << ": " << text << Qt::endl;
        return defaultAnswer(buttons);
    }
};

StderrMessageService g_fallback;
MessageService* g_service = nullptr;
QString g_productName = QStringLiteral("Quenzar");

} // namespace

QList<int> answersOf(int buttons)
{
    using namespace MsgAnswer;
    switch (buttons & MsgButtons::ButtonMask) {
    case MsgButtons::OKCancel: return {OK, Cancel};
    case MsgButtons::AbortRetryIgnore: return {Abort, Retry, Ignore};
    case MsgButtons::YesNoCancel: return {Yes, No, Cancel};
    case MsgButtons::YesNo: return {Yes, No};
    case MsgButtons::RetryCancel: return {Retry, Cancel};
    default: return {OK};
    }
}

int defaultAnswer(int buttons)
{
    const QList<int> answers = answersOf(buttons);
    const int index = (buttons & MsgButtons::DefaultMask) / MsgButtons::DefaultButton2;
    return answers.value(index, answers.first());
}

MessageService& messageService()
{
    return g_service ? *g_service : g_fallback;
}

void setMessageService(MessageService* service)
{
    g_service = service;
}

QString applicationTitle()
{
    return g_productName.isEmpty() ? QStringLiteral("System Error") : g_productName;
}

void setProductName(const QString& name)
{
    g_productName = name;
}

int MsgBox(const QString& prompt, int buttons, const QString& title)
{
    return messageService().show(prompt, buttons, title.isEmpty() ? applicationTitle() : title);
}

int ScriptedMessageService::show(const QString& text, int buttons, const QString& title)
{
    m_shown.append({text, buttons, title});
    if (!m_answers.isEmpty()) { return m_answers.takeFirst(); }
    return defaultAnswer(buttons);
}

ScopedScriptedMessages::ScopedScriptedMessages()
    : m_previous(&messageService() == g_service ? g_service : nullptr)
{
    setMessageService(this);
}

ScopedScriptedMessages::~ScopedScriptedMessages()
{
    setMessageService(m_previous);
}
