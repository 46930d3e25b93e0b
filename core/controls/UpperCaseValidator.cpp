#include "core/controls/UpperCaseValidator.h"

#include "core/LoginText.h"

UpperCaseValidator::UpperCaseValidator(bool password, QObject* parent) : QValidator(parent), m_password(password) {}

QValidator::State UpperCaseValidator::validate(QString& input, int& pos) const
{
    if (m_password) {
        // The cursor stays after the same character: a quote before it goes.
        pos -= int(input.left(pos).count(u'"'));
        input = loginText::password(input);
    } else {
        input = loginText::userID(input);
    }
    pos = qBound(0, pos, int(input.size()));
    return Acceptable;
}
