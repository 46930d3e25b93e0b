#pragma once
// The warnings written to the program's failure log ("quenzar.failure") while
// an object of this class lives.

#include <QtCore/QByteArray>
#include <QtCore/QLoggingCategory>
#include <QtCore/QStringList>

class FailureLogLines {
public:
    FailureLogLines()
    {
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            if (s_lines && context.category && QByteArray(context.category) == "quenzar.failure") { s_lines->append(text); }
        });
    }
    ~FailureLogLines()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    FailureLogLines(const FailureLogLines&) = delete;
    FailureLogLines& operator=(const FailureLogLines&) = delete;

    const QStringList& lines() const { return m_lines; }

private:
    static inline QStringList* s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};
