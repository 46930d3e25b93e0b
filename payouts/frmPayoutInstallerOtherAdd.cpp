#include "payouts/frmPayoutInstallerOtherAdd.h"

#include "core/controls/BoundBox.h"
#include "core/controls/BoundControls.h"
#include "core/controls/NumericEdit.h"

#include <QtGui/QColor>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace payouts {

namespace {

// The number every other line carries where an order's number stands.
constexpr qint32 kOtherLineOrderNum = 999999;

EntryWindow::Settings otherSettings(const PayoutKind& kind, const QString& windowName, const QString& recordKind)
{
    EntryWindow::Settings s;
    s.windowName = windowName;
    s.table = kind.otherTable;
    s.keys = {EntryWindow::KeyField(QStringLiteral("LocationNum"), KeyKind::Long, {}, {}, false, true),
              EntryWindow::KeyField(QStringLiteral("RecordNum"), KeyKind::Long)};
    s.recordKind = recordKind;
    s.counterCode = kind.otherCounter;
    s.promptOnClose = true;
    return s;
}

} // namespace

PayoutOtherWindow::PayoutOtherWindow(const PayoutKind& kind, const QString& windowName, const QString& recordKind,
                                     QWidget* parent)
    : EntryWindow(otherSettings(kind, windowName, recordKind), parent), m_kind(kind)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QWidget* page = body();
    txtRecordNum = textBox(page, "RecordNum", "txtRecordNum");
    txtPayoutNum = textBox(page, m_kind.numberField.toLatin1().constData(),
                           ("txt" + m_kind.numberField.toLatin1()).constData());
    txtPayoutNum->setReadOnly(true);
    txtPayoutNum->setFocusPolicy(Qt::NoFocus);
    BoundControls::setBackColor(txtPayoutNum, QColor(0xE0, 0xE0, 0xE0));
    txtPromoName = textBox(page, "PromoName", "txtPromoName", 100);
    dbAmount = boundTo(new NumericEdit(page), m_kind.otherAmountField.toLatin1().constData(),
                       ("db" + m_kind.otherAmountField.toLatin1()).constData());
    txtOrderNum = textBox(page, "OrderNum", "txtOrderNum");
    txtOrderNum->setReadOnly(true);
    txtOrderNum->hide();
    txtLocationNum = textBox(page, "LocationNum", "txtLocationNum");
    txtLocationNum->setReadOnly(true);
    txtLocationNum->hide();

    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("Record Num:"), txtRecordNum);
    form->addRow(&m_kind == &installerPayouts() ? QStringLiteral("Payout Installer Num:")
                                                : QStringLiteral("Payout Sales Rep Num:"),
                 txtPayoutNum);
    form->addRow(QStringLiteral("Other Commission/Charge:"), txtPromoName);
    form->addRow(QStringLiteral("Amount:"), dbAmount);
    txtPromoName->setMinimumWidth(360);

    cmdNew()->setText(QStringLiteral("&Save "));
    cmdClose()->setText(QStringLiteral("C&lose"));
}

bool PayoutOtherWindow::PostLoad(std::shared_ptr<dao::Recordset>& rsIn)
{
    if (PushedButton() == 1) { return EntryWindow::PostLoad(rsIn); }
    // A new line of the payout the opener names.
    BoundControls::setDefaultValue(txtPayoutNum, keyValue(m_kind.numberField));
    BoundControls::setDefaultValue(txtOrderNum, kOtherLineOrderNum);
    txtPromoName->setFocus();
    return true;
}

} // namespace payouts

frmPayoutInstallerOtherAdd::frmPayoutInstallerOtherAdd(QWidget* parent)
    : PayoutOtherWindow(payouts::installerPayouts(), QStringLiteral("frmPayoutInstallerOtherAdd"),
                        QStringLiteral("Payout Installer - Other"), parent)
{
    setWindowTitle(QStringLiteral("Payout Installer - Other"));
}

frmPaySalesRepOtherAdd::frmPaySalesRepOtherAdd(QWidget* parent)
    : PayoutOtherWindow(payouts::salesRepPayouts(), QStringLiteral("frmPaySalesRepOtherAdd"),
                        QStringLiteral("Payout Sales Rep - Other"), parent)
{
    setWindowTitle(QStringLiteral("Payout Sales Rep - Other"));
}
