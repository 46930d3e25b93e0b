#include "core/controls/TimeEdit.h"

#include "core/controls/PatternValidator.h"
#include "core/controls/ValueFormat.h"
#include "platform/runtime/DateText.h"

TimeEdit::TimeEdit(QWidget* parent) : QLineEdit(parent)
{
    // Every stage of a time being typed is acceptable, and nothing else: the
    // letters of AM and PM only after the hour. Whether it reads as a time is
    // decided when the box is left.
    setValidator(patternValidator(QStringLiteral("\\s*(\\d{1,2}(:\\d{0,2}(:\\d{0,2})?)?\\s*([AaPp][Mm]?)?)?\\s*")));
    connect(this, &QLineEdit::editingFinished, this, &TimeEdit::normalize);
}

std::optional<QTime> TimeEdit::time() const { return ValueFormat::parseTime(text()); }

void TimeEdit::normalize()
{
    if (!isModified()) { return; }
    setModified(false);
    if (const auto t = time()) {
        const QString shown = ValueFormat::formatDate(DateText::makeDateTime(DateText::zeroDate(), *t), m_format);
        if (shown != text()) { setText(shown); }
    }
}
