#pragma once
// Message boxes with the original's button and answer codes. Every box of the
// system goes through one service: the program installs the Qt one, tests
// install ScriptedMessageService to answer and record boxes.

#include <QtCore/QList>
#include <QtCore/QString>

namespace MsgButtons {
constexpr int OKOnly = 0;
constexpr int OKCancel = 1;
constexpr int AbortRetryIgnore = 2;
constexpr int YesNoCancel = 3;
constexpr int YesNo = 4;
constexpr int RetryCancel = 5;
constexpr int Critical = 16;
constexpr int Question = 32;
constexpr int Exclamation = 48;
constexpr int Information = 64;
constexpr int DefaultButton1 = 0;
constexpr int DefaultButton2 = 256;
constexpr int DefaultButton3 = 512;
constexpr int ButtonMask = 7;
constexpr int IconMask = 112;
constexpr int DefaultMask = 768;
}

namespace MsgAnswer {
constexpr int OK = 1;
constexpr int Cancel = 2;
constexpr int Abort = 3;
constexpr int Retry = 4;
constexpr int Ignore = 5;
constexpr int Yes = 6;
constexpr int No = 7;
}

// The answers a box with these buttons offers, in the order of its buttons.
QList<int> answersOf(int buttons);
// The answer of the default button of a box with these buttons.
int defaultAnswer(int buttons);

class MessageService {
public:
    virtual ~MessageService() = default;
    // Shows one box and answers the code of the button pressed.
    virtual int show(const QString& text, int buttons, const QString& title) = 0;
};

// The service in use. Without one installed, boxes go to standard error and are
// answered with their default button.
MessageService& messageService();
// Installs a service (not owned); nullptr restores the fallback.
void setMessageService(MessageService* service);

// The application's title for boxes without one: the product name, or
// "System Error" when the product name is empty.
QString applicationTitle();
// The product name shown as that title; the program sets it at start-up.
void setProductName(const QString& name);

// MsgBox(prompt, buttons, title): an empty title means the application's title.
int MsgBox(const QString& prompt, int buttons = MsgButtons::OKOnly, const QString& title = QString());

struct ShownMessage {
    QString text;
    int buttons = 0;
    QString title;
};

// A service for tests: records every box and answers from a queue of answers,
// or with the box's default button when the queue is empty.
class ScriptedMessageService : public MessageService {
public:
    int show(const QString& text, int buttons, const QString& title) override;

    void queueAnswer(int answer) { m_answers.append(answer); }
    void queueAnswers(std::initializer_list<int> answers) { for (int a : answers) { m_answers.append(a); } }
    const QList<ShownMessage>& shown() const { return m_shown; }
    const ShownMessage& last() const { return m_shown.last(); }
    void clear() { m_shown.clear(); m_answers.clear(); }

private:
    QList<ShownMessage> m_shown;
    QList<int> m_answers;
};

// Installs a scripted service for the life of a scope and restores the previous one.
class ScopedScriptedMessages : public ScriptedMessageService {
public:
    ScopedScriptedMessages();
    ~ScopedScriptedMessages() override;
    ScopedScriptedMessages(const ScopedScriptedMessages&) = delete;
    ScopedScriptedMessages& operator=(const ScopedScriptedMessages&) = delete;

private:
    MessageService* m_previous;
};
