#include "payouts/PayeeControls.h"

#include "core/controls/BoundBox.h"
#include "core/controls/CardNumberBox.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/controls/LongEdit.h"
#include "core/controls/NumericEdit.h"
#include "core/funcDAOResultset.h"
#include "payouts/VendorLink.h"
#include "platform/dao/Database.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/MessageService.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>

namespace payouts {

namespace {

QCheckBox* checkBox(QWidget* page, const char* caption, const char* field, const char* name)
{
    return boundTo(new QCheckBox(QString::fromLatin1(caption), page), field, name);
}

void fill(GridCombo& combo, dao::Database& data, const QString& sql)
{
    auto rs = data.OpenRecordset(sql, dao::dbOpenSnapshot);
    funcDAOResultset::FillListFromRecordset(&combo, *rs, false);
}

} // namespace

void showCharacters(QWidget* box, int characters)
{
    box->setMinimumWidth(box->fontMetrics().averageCharWidth() * characters + 12);
}

void addContactControls(PayeeControls& c, QWidget* page, QFormLayout* address, QFormLayout* contact)
{
    c.txtCompanyName = textBox(page, "CompanyName", "txtCompanyName");
    ContactBoxes::Options boxes;
    boxes.stateBox = "cboStateCode";
    boxes.textLength = boxes.phoneLength = boxes.zipLength = 0;
    boxes.email = false;
    boxes.typingRules = false;
    c.makeContactBoxes(page, boxes);
    c.txtMobilePhone = textBox(page, "MobilePhone", "txtMobilePhone");
    c.txtEIN_SSN = boundTo(new CardNumberBox(page), "EIN_SSN", "txtEIN_SSN");
    c.txtEIN_SSN->setShown(CardNumberBox::shownToUser());
    c.txtDateHired = boundTo(new DateCombo(page), "DateHired", "txtDateHired");
    c.txtDateHired->setAllowNullDate(true);
    c.chkActive = checkBox(page, "Active", "ACTIVE", "chkActive");
    for (QLineEdit* box : {c.txtCompanyName, c.txtAddress1, c.txtAddress2, c.txtCity}) { showCharacters(box, 30); }

    address->addRow(QStringLiteral("Company Name:"), c.txtCompanyName);
    address->addRow(QStringLiteral("Address:"), c.txtAddress1);
    address->addRow(QString(), c.txtAddress2);
    address->addRow(QStringLiteral("City:"), c.txtCity);
    address->addRow(QStringLiteral("State:"), c.cboState);
    address->addRow(QStringLiteral("Zip Code:"), c.txtZipCode);
    contact->addRow(QStringLiteral("Main Phone:"), c.txtMainPhone);
    contact->addRow(QStringLiteral("Alt Phone:"), c.txtAltPhone);
    contact->addRow(QStringLiteral("Mobile Phone:"), c.txtMobilePhone);
    contact->addRow(QStringLiteral("Fax:"), c.txtFaxPhone);
    contact->addRow(QStringLiteral("EIN/SSN:"), c.txtEIN_SSN);
    contact->addRow(QStringLiteral("Date Hired:"), c.txtDateHired);
    contact->addRow(QString(), c.chkActive);
}

void addPaymentControls(PayeeControls& c, QWidget* page, QFormLayout* form, const QString& reportsToCaption,
                        QWidget* reportsTo)
{
    c.dbCommissionRate = boundTo(new NumericEdit(page), "CommissionRate", "dbCommissionRate");
    c.chkOverridePromotion = checkBox(page, "Override Promotion", "OverridePromotion", "chkOverridePromotion");
    c.chkUseCommissionScale = checkBox(page, "Use Commission Scale", "UseCommissionScale", "chkUseCommissionScale");
    c.cboCommissionScaleID = lookupCombo(page, "CommissionScaleID", "cboCommissionScaleID");
    c.chkUseManagerPaid = checkBox(page, "Use Manager Paid", "UseManagerPaid", "chkUseManagerPaid");
    c.dbPaymentLevel = boundTo(new NumericEdit(page), "PaymentLevel", "dbPaymentLevel");
    c.dbPaymentLevel->setDecimalPlaces(0);
    c.txtReportsToLocationNum = boundTo(new LongEdit(page), "ReportsToLocationNum", "txtReportsToLocationNum");
    c.cboQBListID = lookupCombo(page, "QBListID", "cboQBListID");
    c.cboQBListID->setMinimumContentsLength(24);
    c.cboCommissionScaleID->setMinimumContentsLength(16);

    form->addRow(QStringLiteral("Commission Rate:"), c.dbCommissionRate);
    form->addRow(QString(), c.chkOverridePromotion);
    form->addRow(QString(), c.chkUseCommissionScale);
    form->addRow(QStringLiteral("Commission Scale:"), c.cboCommissionScaleID);
    form->addRow(QString(), c.chkUseManagerPaid);
    form->addRow(QStringLiteral("Payment Level:"), c.dbPaymentLevel);
    form->addRow(reportsToCaption, reportsTo);
    form->addRow(QStringLiteral("Reports To Location:"), c.txtReportsToLocationNum);
    form->addRow(QStringLiteral("QB Link:"), c.cboQBListID);

    // The scale is what pays the payee only while it is ticked.
    QObject::connect(c.chkUseCommissionScale, &QCheckBox::toggled, c.cboCommissionScaleID, &QWidget::setEnabled);
    c.cboCommissionScaleID->setEnabled(false);
    // Only the accounting link knows the vendors to choose from.
    c.cboQBListID->setEnabled(hasVendorFiller());
}

void fillStates(GridCombo& combo, dao::Database& data)
{
    fill(combo, data, QLatin1String(kStateListSql));
}

void fillPayeeLists(PayeeControls& c, dao::Database& data, const QString& vendorType)
{
    fillStates(*c.cboState, data);
    fill(*c.cboCommissionScaleID, data,
         QStringLiteral("SELECT ScaleID, ScaleDescription FROM [tlkpCommissionScaleHeader] ORDER BY [ScaleDescription]"));
    // Filling a list enables it; the scale stays as the tick has it.
    c.cboCommissionScaleID->setEnabled(c.chkUseCommissionScale->isChecked());
    c.cboQBListID->setEnabled(fillVendors(*c.cboQBListID, vendorType));
}

bool checkCommissionScale(const PayeeControls& c)
{
    // Scales are numbered from 1: Null, empty and 0 name none.
    if (!c.chkUseCommissionScale->isChecked() || c.cboCommissionScaleID->Value().toLongLong() > 0) { return true; }
    MsgBox(QStringLiteral("Please Select the Commission Scale"), MsgButtons::OKOnly | MsgButtons::Information,
           QStringLiteral("Commission Scale Required:"));
    c.cboCommissionScaleID->setFocus();
    return false;
}

} // namespace payouts
