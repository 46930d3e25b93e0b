#include "core/controls/TextLimit.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QTextCursor>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>
#include <algorithm>

namespace {

const char* const LimitProperty = "MaxLength";

// Cuts the text of a multi-line box back to its limit, keeping the cursor
// where the typing was.
template <class Box>
void cutToLimit(Box* box)
{
    const int limit = box->property(LimitProperty).toInt();
    const QString text = box->toPlainText();
    if (limit <= 0 || text.size() <= limit) { return; }
    QTextCursor cursor = box->textCursor();
    const int position = std::min(cursor.position(), limit);
    cursor.setPosition(limit);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.setPosition(position);
    box->setTextCursor(cursor);
}

template <class Box>
void limitMultiLine(Box* box, int characters)
{
    const int current = box->property(LimitProperty).toInt();
    box->setProperty(LimitProperty, current > 0 ? std::min(current, characters) : characters);
    if (current <= 0) {
        QObject::connect(box, &Box::textChanged, box, [box] { cutToLimit(box); });
    }
    cutToLimit(box);
}

QLineEdit* lineOf(QWidget* box)
{
    if (auto* line = qobject_cast<QLineEdit*>(box)) { return line; }
    if (auto* combo = qobject_cast<QComboBox*>(box)) { return combo->lineEdit(); }
    return nullptr;
}

} // namespace

void limitTextLength(QWidget* box, int characters)
{
    if (!box || characters <= 0) { return; }
    if (QLineEdit* line = lineOf(box)) {
        line->setMaxLength(std::min(line->maxLength(), characters));
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
        limitMultiLine(plain, characters);
    } else if (auto* rich = qobject_cast<QTextEdit*>(box)) {
        limitMultiLine(rich, characters);
    }
}

int textLimit(const QWidget* box)
{
    if (const QLineEdit* line = lineOf(const_cast<QWidget*>(box))) {
        return line->maxLength() < QLineEdit().maxLength() ? line->maxLength() : 0;
    }
    if (qobject_cast<const QPlainTextEdit*>(box) || qobject_cast<const QTextEdit*>(box)) {
        return box->property(LimitProperty).toInt();
    }
    return 0;
}

namespace {

// Puts each letter typed into the box in as its capital.
class UpperCaseKeys : public QObject {
public:
    explicit UpperCaseKeys(QLineEdit* box) : QObject(box), m_box(box) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_box || event->type() != QEvent::KeyPress) { return false; }
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (text.isEmpty() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) { return false; }
        const QString upper = text.toUpper();
        if (upper == text || m_box->isReadOnly()) { return false; }
        m_box->insert(upper);
        return true;
    }

private:
    QLineEdit* m_box;
};

} // namespace

void upperCaseTyping(QLineEdit* box) { new UpperCaseKeys(box); }
