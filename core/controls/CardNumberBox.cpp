#include "core/controls/CardNumberBox.h"

#include "core/CardNumbers.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>

CardNumberBox::CardNumberBox(QWidget* parent) : QWidget(parent), m_edit(new QLineEdit(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);
    setFocusProxy(m_edit);
    setFocusPolicy(m_edit->focusPolicy());
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textEdited, this, &CardNumberBox::typed);
}

QString CardNumberBox::masked(const QString& number, Shown shown)
{
    if (number.isEmpty() || shown == Shown::Clear) { return number; }
    if (shown == Shown::Nothing) { return QStringLiteral("****"); }
    return cardNumbers::lastFour(number);
}

CardNumberBox::Shown CardNumberBox::shownToUser()
{
    return cardNumbers::shownInClear() ? Shown::Clear : Shown::LastFour;
}

void CardNumberBox::setText(const QString& text)
{
    m_replacing = false;
    const bool changed = text != m_value;
    m_value = text;
    showValue();
    if (changed) { Q_EMIT textChanged(m_value); }
}

void CardNumberBox::setShown(Shown shown)
{
    m_shown = shown;
    m_replacing = false;
    showValue();
}

QString CardNumberBox::shownText() const { return m_edit->text(); }

void CardNumberBox::showValue()
{
    const bool mask = showsMask();
    m_edit->setReadOnly(mask);
    m_edit->setEchoMode(m_shown == Shown::Nothing && !mask ? QLineEdit::Password : QLineEdit::Normal);
    m_edit->setText(mask ? masked(m_value, m_shown) : m_value);
}

void CardNumberBox::typed(const QString& text)
{
    if (showsMask()) { return; }
    // The person is entering a number: it stays as typed until the box is
    // left, so the next key adds to it rather than starting it again.
    if (m_shown != Shown::Clear) { m_replacing = true; }
    m_value = text;
    Q_EMIT textChanged(m_value);
}

bool CardNumberBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit) { return QWidget::eventFilter(watched, event); }
    if (event->type() == QEvent::FocusOut && m_replacing) {
        m_replacing = false;
        showValue();
    } else if (event->type() == QEvent::KeyPress && showsMask()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool erases = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete
            || key->matches(QKeySequence::Cut);
        const bool types = !key->text().isEmpty() && key->text().at(0).isPrint();
        if (erases || types || key->matches(QKeySequence::Paste)) {
            // A new number starts from nothing: the old one is never shown.
            m_replacing = true;
            m_edit->setReadOnly(false);
            m_edit->setEchoMode(m_shown == Shown::Nothing ? QLineEdit::Password : QLineEdit::Normal);
            m_edit->clear();
            m_value.clear();
            Q_EMIT textChanged(m_value);
            return erases;
        }
    }
    return QWidget::eventFilter(watched, event);
}
