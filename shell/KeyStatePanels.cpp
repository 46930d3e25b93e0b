#include "shell/KeyStatePanels.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStatusBar>

namespace {

QLabel* addPanel(QStatusBar& bar, const char* name, const QString& text)
{
    auto* panel = new QLabel(text, &bar);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAlignment(Qt::AlignCenter);
    panel->setContentsMargins(4, 0, 4, 0);
    panel->setMinimumWidth(panel->fontMetrics().horizontalAdvance(QStringLiteral("CAPS")) + 16);
    bar.addPermanentWidget(panel);
    return panel;
}

} // namespace

KeyStatePanels::KeyStatePanels(QStatusBar& bar)
    : QObject(&bar),
      m_caps(addPanel(bar, "msStatusBarPanel5", QStringLiteral("CAPS"))),
      m_num(addPanel(bar, "msStatusBarPanel6", QStringLiteral("NUM"))),
      m_insert(addPanel(bar, "msStatusBarPanel7", QStringLiteral("INS")))
{
    qApp->installEventFilter(this);
    show();
}

KeyStatePanels::~KeyStatePanels()
{
    if (qApp) { qApp->removeEventFilter(this); }
}

bool KeyStatePanels::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) { return false; }
    const auto* key = static_cast<QKeyEvent*>(event);
    // An event that a widget passes on to its parent comes by again: only its
    // delivery to the widget with the focus counts.
    if (!watched->isWidgetType()) { return false; }
    if (const QWidget* focus = QApplication::focusWidget(); focus && focus != watched) { return false; }
    bool changed = false;
    // A key's native state is the one before the key acts: the Caps Lock and
    // Num Lock keys show their new state when they are released.
    const bool lockKey = key->key() == Qt::Key_CapsLock || key->key() == Qt::Key_NumLock;
    if (key->nativeScanCode() != 0 && !(lockKey && event->type() == QEvent::KeyPress)) {
        const bool caps = key->nativeModifiers() & LockMask;
        const bool num = key->nativeModifiers() & NumLockMask;
        changed = caps != m_capsOn || num != m_numOn;
        m_capsOn = caps;
        m_numOn = num;
    }
    if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier
        && !key->isAutoRepeat()) {
        m_insertOn = !m_insertOn;
        changed = true;
    }
    if (changed) { show(); }
    return false;
}

void KeyStatePanels::show()
{
    m_caps->setEnabled(m_capsOn);
    m_num->setEnabled(m_numOn);
    m_insert->setEnabled(m_insertOn);
}
