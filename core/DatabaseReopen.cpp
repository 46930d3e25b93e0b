#include "core/DatabaseReopen.h"

DatabaseReopen& DatabaseReopen::notifier()
{
    static DatabaseReopen instance;
    return instance;
}

void DatabaseReopen::addUnsavedWorkCheck(QObject* window, UnsavedWorkCheck check)
{
    m_checks.append({window, std::move(check)});
    connect(window, &QObject::destroyed, this, [this, window] {
        m_checks.removeIf([window](const Check& c) { return c.window == window; });
    });
}

bool DatabaseReopen::settleUnsavedWork()
{
    // A copy: a window may close while it is asked.
    const QList<Check> checks = m_checks;
    for (const Check& c : checks) {
        if (!c.check()) { return false; }
    }
    return true;
}

void DatabaseReopen::run(const std::function<void()>& reopen)
{
    m_closed = true;
    Q_EMIT closing();
    try {
        reopen();
    } catch (...) {
        m_closed = false;
        Q_EMIT reopened();
        throw;
    }
    m_closed = false;
    Q_EMIT reopened();
}
