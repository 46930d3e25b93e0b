#include "reconciliation/IncomeInCategoryWindows.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/controls/BoundBox.h"
#include "core/controls/BoundControls.h"
#include "core/controls/GridCombo.h"
#include "core/controls/LongEdit.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"
#include "reconciliation/RexCategory.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

namespace {

const QString kAll = QStringLiteral("All");

const QString kCategoryListing = QStringLiteral(
    "SELECT tlkpProgrammingProviders.ProgrammingProviderDescription, tlkpIncomeInCategoryCodes.ProgrammingProviderID,"
    " tlkpIncomeInCategoryCodes.IncomeInPaymentTypeID, tlkpIncomeInCategoryCodes.CategoryCode,"
    " tlkpIncomeInCategoryCodes.NumField, tlkpIncomeInCategoryCodes.PaidField, tlkpIncomeInCategoryCodes.AmountField,"
    " tlkpIncomeInCategoryCodes.FieldCaption, tlkpIncomeInCategoryCodes.PaysField,"
    " tlkpIncomeInCategoryCodes.SortOrderNum, tlkpIncomeInCategoryCodes.PrimaryFilter,"
    " tlkpIncomeInCategoryCodes.ReceiverCount, tlkpIncomeInCategoryCodes.OverRideReceiverLineNumber,"
    " tlkpIncomeInCategoryCodes.ReceiverCountLevel FROM tlkpProgrammingProviders INNER JOIN tlkpIncomeInCategoryCodes"
    " ON tlkpProgrammingProviders.ProgrammingProviderID = tlkpIncomeInCategoryCodes.ProgrammingProviderID");
const QString kCategoryOrder = QStringLiteral(" ORDER BY [ProgrammingProviderDescription],[SortOrderNum];");

ListingWindow::Settings categoryListing()
{
    ListingWindow::Settings s;
    s.windowName = QStringLiteral("frmIncomeInPaymentTypesLst");
    s.caption = QStringLiteral("Income In Payment Types");
    s.listingSql = kCategoryListing + kCategoryOrder;
    s.keys = {{QStringLiteral("ProgrammingProviderID"), KeyKind::Long},
              {QStringLiteral("IncomeInPaymentTypeID"), KeyKind::Long},
              {QStringLiteral("CategoryCode"), KeyKind::Text}};
    s.recordKind = QStringLiteral("Category Code");
    s.entryWindow = QStringLiteral("frmIncomeInPaymentTypeAdd");
    s.rowCountShown = false;
    return s;
}

EntryWindow::Settings categorySettings()
{
    EntryWindow::Settings s;
    s.windowName = QStringLiteral("frmIncomeInPaymentTypeAdd");
    s.table = QStringLiteral("tlkpIncomeInCategoryCodes");
    // A combo without a choice holds no number from 1 up.
    s.keys = {{QStringLiteral("ProgrammingProviderID"), KeyKind::Long, QStringLiteral("Please Select Programming Provider"),
               QStringLiteral("Selection Required:"), false, false, true},
              {QStringLiteral("IncomeInPaymentTypeID"), KeyKind::Long, QStringLiteral("Please Select Payment Type."),
               QStringLiteral("Selection Required:"), false, false, true},
              {QStringLiteral("CategoryCode"), KeyKind::Text, QStringLiteral("Please Enter Payment Category Code."),
               QStringLiteral("Input Required:"), true}};
    s.recordKind = QStringLiteral("Income In Category Codes");
    return s;
}

} // namespace

frmIncomeInPaymentTypesLst::frmIncomeInPaymentTypesLst(QWidget* parent) : ListingWindow(categoryListing(), parent)
{
    auto* label = new QLabel(QStringLiteral("Filter by:"), this);
    cboFilterBy = new QComboBox(this);
    cboFilterBy->setObjectName(QStringLiteral("cboFilterBy"));
    label->setBuddy(cboFilterBy);
    headingBand()->insertWidget(0, label);
    headingBand()->insertWidget(1, cboFilterBy);
    connect(cboFilterBy, &QComboBox::currentTextChanged, this, &frmIncomeInPaymentTypesLst::cboFilterBy_CloseUp);
}

void frmIncomeInPaymentTypesLst::loadControls()
{
    const QSignalBlocker quiet(cboFilterBy);
    cboFilterBy->clear();
    cboFilterBy->addItem(kAll);
    const auto rs = database()->OpenRecordset(
        QStringLiteral("SELECT ProgrammingProviderDescription FROM [tlkpProgrammingProviders]"), dao::dbOpenSnapshot);
    for (; !rs->EOF_(); rs->MoveNext()) { cboFilterBy->addItem(rs->Fields(0).Value().toString()); }
    cboFilterBy->setCurrentIndex(0);
}

void frmIncomeInPaymentTypesLst::openListing()
{
    const QString provider = cboFilterBy ? cboFilterBy->currentText() : kAll;
    if (provider == kAll) {
        ListingWindow::openListing();
        return;
    }
    // The provider's description is a bound value, whatever it holds.
    showRows(database()->OpenRecordset(
        kCategoryListing + QStringLiteral(" WHERE tlkpProgrammingProviders.ProgrammingProviderDescription = :provider")
            + kCategoryOrder,
        dao::dbOpenDynaset, dao::dbSeeChanges, {{QStringLiteral("provider"), provider}}));
}

void frmIncomeInPaymentTypesLst::cboFilterBy_CloseUp()
{
    try {
        openListing();
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmInventory.cboFilterBy_CloseUp"), e);
    }
}

void frmIncomeInPaymentTypesLst::deleteCurrentRow(dao::Recordset& rs)
{
    // The code's own row; its provider stays.
    rs.database()->Execute(
        QStringLiteral("DELETE FROM [tlkpIncomeInCategoryCodes] WHERE [ProgrammingProviderID] = :provider AND"
                       " [IncomeInPaymentTypeID] = :type AND [CategoryCode] = :code"),
        {{QStringLiteral("provider"), rs.Fields(QStringLiteral("ProgrammingProviderID")).Value()},
         {QStringLiteral("type"), rs.Fields(QStringLiteral("IncomeInPaymentTypeID")).Value()},
         {QStringLiteral("code"), rs.Fields(QStringLiteral("CategoryCode")).Value()}});
    rs.Requery();
}

frmIncomeInPaymentTypeAdd::frmIncomeInPaymentTypeAdd(QWidget* parent) : EntryWindow(categorySettings(), parent)
{
    QWidget* page = body();
    cboProgrammingProviderID = lookupCombo(page, "ProgrammingProviderID", "cboProgrammingProviderID");
    cboIncomeInPaymentType = lookupCombo(page, "IncomeInPaymentTypeID", "cboIncomeInPaymentType");
    txtCategoryCode = textBox(page, "CategoryCode", "txtCategoryCode");
    cboPaysField = boundTo(new GridCombo(page), "PaysField", "cboPaysField");
    txtNumField = textBox(page, "NumField", "txtNumField");
    txtPaidField = textBox(page, "PaidField", "txtPaidField");
    txtAmountField = textBox(page, "AmountField", "txtAmountField");
    txtFieldCaption = textBox(page, "FieldCaption", "txtFieldCaption");
    dbSortOrderNum = boundTo(new LongEdit(page), "SortOrderNum", "dbSortOrderNum");
    dbReceiverCount = boundTo(new LongEdit(page), "ReceiverCount", "dbReceiverCount");
    chkPrimaryFilter = boundTo(new QCheckBox(QStringLiteral("Primary Filter"), page), "PrimaryFilter", "chkPrimaryFilter");
    chkOverRideReceiverLineNumber =
        boundTo(new QCheckBox(QStringLiteral("Over Ride Receiver Line Number"), page), "OverRideReceiverLineNumber",
                "chkOverRideReceiverLineNumber");

    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("Programming Provider ID:"), cboProgrammingProviderID);
    form->addRow(QStringLiteral("Income In Payment Type ID:"), cboIncomeInPaymentType);
    form->addRow(QStringLiteral("Category Code:"), txtCategoryCode);
    form->addRow(QStringLiteral("Pays Field:"), cboPaysField);
    form->addRow(QStringLiteral("Num Field:"), txtNumField);
    form->addRow(QStringLiteral("Paid Field:"), txtPaidField);
    form->addRow(QStringLiteral("Amount Field:"), txtAmountField);
    form->addRow(QStringLiteral("Field Caption:"), txtFieldCaption);
    form->addRow(QStringLiteral("Sort Order Num:"), dbSortOrderNum);
    form->addRow(QStringLiteral("Receiver Count:"), dbReceiverCount);
    form->addRow(QString(), chkPrimaryFilter);
    form->addRow(QString(), chkOverRideReceiverLineNumber);

    cmdNew()->setText(QStringLiteral("&Save "));
    cmdClose()->setText(QStringLiteral("C&lose"));
    connect(cboIncomeInPaymentType, &GridCombo::valueChanged, this, [this] {
        if (!m_showing) { refillPaysFields(); }
    });
    connect(cboPaysField, &GridCombo::valueChanged, this, [this] {
        if (!m_showing) { pickPaysField(); }
    });
    setWindowTitle(QStringLiteral("Income In Category Codes"));
}

void frmIncomeInPaymentTypeAdd::loadControls()
{
    fillLookup(*cboProgrammingProviderID,
               QStringLiteral("SELECT ProgrammingProviderID, ProgrammingProviderDescription FROM [tlkpProgrammingProviders]"));
    fillLookup(*cboIncomeInPaymentType,
               QStringLiteral("SELECT IncomeInPaymentTypeID, Description FROM [tlkpIncomeInPaymentType]"));
}

void frmIncomeInPaymentTypeAdd::Display()
{
    EntryWindow::Display();
    if (PushedButton() != 0) {
        setWindowTitle(QStringLiteral("Edit Category Code: ") + keyValue(QStringLiteral("CategoryCode")).toString());
    }
}

bool frmIncomeInPaymentTypeAdd::PostLoad(std::shared_ptr<dao::Recordset>& rsIn)
{
    if (!EntryWindow::PostLoad(rsIn)) { return false; }
    // A stored code keeps its whole key: provider and payment type too.
    const bool saved = PushedButton() == 1;
    cboProgrammingProviderID->setEnabled(!saved);
    cboIncomeInPaymentType->setEnabled(!saved);
    m_showing = true;
    refillPaysFields();
    m_showing = false;
    return true;
}

void frmIncomeInPaymentTypeAdd::refillPaysFields()
{
    const int type = static_cast<int>(vb::Val(cboIncomeInPaymentType->Value().toString()));
    const QList<rex::PaysFieldChoice> choices = rex::paysFieldChoices(type);
    if (choices.isEmpty()) { return; }
    const QVariant shown = cboPaysField->Value();
    const bool wasShowing = m_showing;
    m_showing = true;
    cboPaysField->RemoveAll();
    for (const rex::PaysFieldChoice& c : choices) {
        cboPaysField->AddItem(QStringList{c.paysField, c.numField, c.paidField, c.amountField}.join(u'\t'));
    }
    cboPaysField->setValue(shown);
    m_showing = wasShowing;
}

void frmIncomeInPaymentTypeAdd::pickPaysField()
{
    if (cboPaysField->currentText().trimmed().isEmpty() || cboPaysField->selectedRow() < 0) { return; }
    txtNumField->setText(cboPaysField->Columns(1).Value.toString());
    txtPaidField->setText(cboPaysField->Columns(2).Value.toString());
    txtAmountField->setText(cboPaysField->Columns(3).Value.toString());
}

bool frmIncomeInPaymentTypeAdd::readyToSave()
{
    const int type = static_cast<int>(vb::Val(cboIncomeInPaymentType->Value().toString()));
    if (rex::paysFieldChoices(type).isEmpty()) { return true; }
    // The names are put into reconciliations' statements: only income-in
    // columns of the payment type's level are taken.
    rex::Category category;
    category.paymentType = type;
    category.numField = txtNumField->text().trimmed();
    category.paidField = txtPaidField->text().trimmed();
    category.amountField = txtAmountField->text().trimmed();
    category.paysField = cboPaysField->currentText().trimmed();
    const QStringList unknown = rex::unknownColumns(category);
    if (unknown.isEmpty()) { return true; }
    MsgBox(QStringLiteral("These are not Income In Fields of the Payment Type: ") + unknown.join(QStringLiteral(", ")),
           MsgButtons::Information, QStringLiteral("Input Required:"));
    txtNumField->setFocus(Qt::OtherFocusReason);
    return false;
}
