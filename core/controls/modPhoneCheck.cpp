#include "core/controls/modPhoneCheck.h"

#include "core/controls/BoxEvents.h"
#include "core/controls/frmPhoneDetails.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "platform/runtime/AppError.h"

#include <QtWidgets/QLineEdit>

namespace modPhoneCheck {

namespace {

// Digits i to j of d, counting from 1; as many as there are.
QString digits(const QString& d, int i, int j) { return d.mid(i - 1, j - i + 1); }

} // namespace

QString digitsOf(const QString& text)
{
    QString d;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') { d.append(c); }
    }
    return d;
}

PhoneForm phoneForm(const QString& typed, const QString& areaCode)
{
    const QString d = digitsOf(typed);
    const qsizetype n = d.size();
    PhoneForm form;
    form.known = true;
    if (n == 7) {
        form.areaCode = areaCode;
        form.localNumber = digits(d, 1, 3) + u'-' + digits(d, 4, 7);
    } else if (n == 10) {
        form.areaCode = digits(d, 1, 3);
        form.localNumber = digits(d, 4, 6) + u'-' + digits(d, 7, 10);
    } else if (n == 11) {
        // A leading trunk digit ("1-212-...") is dropped.
        form.areaCode = digits(d, 2, 4);
        form.localNumber = digits(d, 5, 7) + u'-' + digits(d, 8, 11);
    } else if (n >= 12) {
        form.areaCode = digits(d, 1, 3);
        form.localNumber = digits(d, 4, 6) + u'-' + digits(d, 7, 10) + QStringLiteral(" x") + digits(d, 11, 25);
    } else {
        form.known = false;
        form.localNumber = d;
        return form;
    }
    form.text = u'(' + form.areaCode + QStringLiteral(") ") + form.localNumber;
    return form;
}

QString dialogAreaCode(const QString& areaBox, const QString& defaultAreaCode)
{
    if (areaBox.trimmed().isEmpty()) { return defaultAreaCode; }
    return u'(' + areaBox + QStringLiteral(") ");
}

QString dialogLocalNumber(const QString& localBox, const QString& previous)
{
    const QString d = digitsOf(localBox);
    const qsizetype n = d.size();
    if (n == 0) { return previous; }
    if (n <= 3) { return d; }
    if (n <= 7) { return digits(d, 1, 3) + u'-' + digits(d, 4, 7); }
    // The local number has no area code: its extension begins after the seventh digit.
    return digits(d, 1, 3) + u'-' + digits(d, 4, 7) + QStringLiteral(" x") + d.mid(7);
}

QString confirmedNumber(const QString& areaCode, const QString& localNumber)
{
    const QString area = areaCode.trimmed();
    if (area.size() == 5) { return area + u' ' + localNumber; }
    return localNumber;
}

} // namespace modPhoneCheck

void checkPhoneNumber(QLineEdit* box, const QString& areaCode, bool ask)
{
    using namespace modPhoneCheck;
    try {
        if (!box) { raiseRuntimeError(RuntimeError::ObjectNotSet, QStringLiteral("checkPhoneNumber")); }
        frmPhoneDetails dialog(box->window());
        const PhoneForm form = phoneForm(box->text(), areaCode);
        if (form.known) {
            box->setText(form.text);
            if (!ask) { return; }
            dialog.setAreaCode(form.areaCode);
            dialog.setLocalNumber(form.localNumber);
            dialog.Show();
        } else {
            dialog.setLocalNumber(form.localNumber);
            dialog.Show();
            if (dialog.PushedButton() != QLatin1String("Ok")) {
                // The user is to correct what was typed.
                box->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
        if (dialog.PushedButton() != QLatin1String("Ok")) { return; }
        box->setText(confirmedNumber(dialog.AreaCode(), dialog.LocalNumber()));
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("checkPhoneNumber"), e);
    }
}

void attachPhoneBox(QLineEdit* box)
{
    BoxEvents::restrictKeys(box, QStringLiteral("()-. Xx/0123456789"));
    BoxEvents::onLeave(box, [box] {
        if (!box->text().trimmed().isEmpty()) { checkPhoneNumber(box, gsDefaultAreaCode, false); }
    });
    BoxEvents::onDoubleClick(box, [box] {
        if (!box->text().trimmed().isEmpty()) { checkPhoneNumber(box, gsDefaultAreaCode, true); }
    });
}
