#include "promotions/frmPromotionAdd.h"

#include "promotions/PromotionSelection.h"
#include "promotions/ReceiverSlots.h"

#include "core/controls/TextLimit.h"
#include "core/entry/EntryWindow.h"
#include "core/MessageBoxes.h"
#include "core/SqlLiterals.h"
#include "core/clsData.h"
#include "core/controls/BoundBox.h"
#include "core/controls/BoundControls.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/controls/NumericEdit.h"
#include "core/entry/clsDAOEntry.h"
#include "core/funcDAOResultset.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"
#include "core/entry/ChildList.h"
#include "core/entry/RecordGrid.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

using Shown = GridColumns::Shown;

namespace {

EntryWindow::Settings promotionSettings()
{
    EntryWindow::Settings s;
    s.windowName = QStringLiteral("frmPromotionAdd");
    s.table = QStringLiteral("tblPromotion");
    s.keys = {{QStringLiteral("PromoID"), KeyKind::Long}};
    s.recordKind = QStringLiteral("Promotions");
    s.counterCode = QStringLiteral("PromoID");
    s.promptOnClose = true;
    return s;
}

NumericEdit* amountBox(QWidget* parent, const char* field, const char* name)
{
    return boundTo(new NumericEdit(parent), field, name);
}

NumericEdit* countBox(QWidget* parent, const char* field, const char* name)
{
    auto* box = boundTo(new NumericEdit(parent), field, name);
    box->setDecimalPlaces(0);
    return box;
}

QCheckBox* checkBox(QWidget* parent, const char* caption, const char* field, const char* name)
{
    return boundTo(new QCheckBox(QLatin1String(caption), parent), field, name);
}

// One amount per slot row: "<caption> Primary:" ... in a form.
void slotAmounts(QFormLayout* form, QWidget* parent, const char* caption, const char* fieldStem, const char* nameStem)
{
    for (const char* slot : {"Primary", "Secondary", "Third", "Fourth"}) {
        const QByteArray field = QByteArray(fieldStem) + slot;
        const QByteArray name = QByteArray(nameStem) + slot;
        form->addRow(QLatin1String(caption) + u' ' + QLatin1String(slot) + u':',
                     amountBox(parent, field.constData(), name.constData()));
    }
}

// The promotion's three lists: the receiver positions it pays and the sales
// rep and installer commission overrides, each with its line window.
ChildList::Settings childSettings(frmPromotionAdd::Child child)
{
    ChildList::Settings s;
    s.parentKeys = {QStringLiteral("PromoID")};
    s.savesParentChanges = true;
    s.saveParentFirst = QStringLiteral("Please Save Promotion First");
    s.saveParentFirstTitle = QStringLiteral("Save Data:");
    switch (child) {
    case frmPromotionAdd::Child::PaysDetail:
        s.entryWindow = QStringLiteral("frmPromoPaysDetailAdd");
        s.gridName = QStringLiteral("gridPromotionDetail");
        s.caption = QStringLiteral("Promotion Pays at  Receiver Level");
        s.deleteProcedure = QStringLiteral("tplLst.cmdDeleteClick");
        s.deleteQuestion = QStringLiteral("Do you want to DELETE this Receiver Payment");
        s.deleteTable = QStringLiteral("tblPromotionDetail");
        s.rowKeys = {{QStringLiteral("ReceiverNum"), KeyKind::Long}};
        s.sql = QStringLiteral("SELECT * FROM [tblPromotionDetail] WHERE [PromoID] = :PromoID ORDER BY [PromoID], [ReceiverNum]");
        s.columns = {{QStringLiteral("ReceiverNum"), QStringLiteral("Receiver Num"), Shown::Whole},
                     {QStringLiteral("PaysInstallation"), QStringLiteral("Installation"), Shown::Check},
                     {QStringLiteral("PaysEquipmentReinbursement"), QStringLiteral("Equipment"), Shown::Check},
                     {QStringLiteral("PaysActivation"), QStringLiteral("Activation"), Shown::Check},
                     {QStringLiteral("PaysBestFlex"), QStringLiteral("Best Flex"), Shown::Check},
                     {QStringLiteral("PaysQuadLandB"), QStringLiteral("Quad L and B"), Shown::Check}};
        break;
    case frmPromotionAdd::Child::SalesReps:
        s.entryWindow = QStringLiteral("frmPromotionSalesRepsAdd");
        s.gridName = QStringLiteral("gridOverrideCommissions");
        s.caption = QStringLiteral("Override Commissions");
        s.buttonStem = QStringLiteral("cmdRepComm");
        s.addProcedure = QStringLiteral("tplLst.cmdRepCommAddClick");
        s.editProcedure = QStringLiteral("tplLst.cmdRepCommEditClick");
        s.deleteProcedure = QStringLiteral("tplLst.cmdRepCommDeleteClickClick");
        s.deleteQuestion = QStringLiteral("Do you want to DELETE this Sales Rep Commission Override");
        s.deleteTable = QStringLiteral("tblPromotionSalesReps");
        s.rowKeys = {{QStringLiteral("LocationNum"), KeyKind::Long}, {QStringLiteral("SALESMANCODE"), KeyKind::Text}};
        s.sql = QStringLiteral(
            "SELECT tblPromotionSalesReps.LocationNum, tblPromotionSalesReps.PromoID, "
            "tblPromotionSalesReps.SalesmanCode, tblPromotionSalesReps.Commission, "
            "tblPromotionSalesReps.Commission2, tlkpSalesman.SalesmanFullName"
            " FROM tblPromotionSalesReps INNER JOIN tlkpSalesman ON tblPromotionSalesReps.LocationNum = "
            "tlkpSalesman.LocationNum AND tblPromotionSalesReps.SalesmanCode = tlkpSalesman.SalesmanCode"
            " WHERE [PromoID] = :PromoID ORDER BY tblPromotionSalesReps.PromoID, tblPromotionSalesReps.SalesmanCode");
        s.columns = {{QStringLiteral("SalesmanFullName"), QStringLiteral("Sales Rep"), Shown::Text},
                     {QStringLiteral("Commission"), QStringLiteral("Commission"), Shown::Amount}};
        break;
    case frmPromotionAdd::Child::Installers:
        s.entryWindow = QStringLiteral("frmPromotionInstallerAdd");
        s.gridName = QStringLiteral("gridOverrideCommissionsInstaller");
        s.caption = QStringLiteral("Override Commissions");
        s.buttonStem = QStringLiteral("cmdInstallerPay");
        s.addProcedure = QStringLiteral("tplLst.cmdInstallerPayAddClick");
        s.editProcedure = QStringLiteral("tplLst.cmdInstallerPayEditClick");
        s.deleteProcedure = QStringLiteral("tplLst.cmdInstallerPayDeleteClick");
        s.deleteQuestion = QStringLiteral("Do you want to DELETE this Installers Commission Override");
        s.deleteTable = QStringLiteral("tblPromotionInstaller");
        s.rowKeys = {{QStringLiteral("LocationNum"), KeyKind::Long}, {QStringLiteral("InstallerID"), KeyKind::Long}};
        s.sql = QStringLiteral(
            "SELECT tblPromotionInstaller.LocationNum, tblPromotionInstaller.PromoID, "
            "tblPromotionInstaller.InstallerID, tblPromotionInstaller.Commission, "
            "tblPromotionInstaller.Commission2, tlkpInstaller.Installer"
            " FROM tblPromotionInstaller INNER JOIN tlkpInstaller ON tblPromotionInstaller.LocationNum = "
            "tlkpInstaller.LocationNum and tblPromotionInstaller.InstallerID = tlkpInstaller.InstallerID"
            " WHERE [PromoID] = :PromoID ORDER BY tblPromotionInstaller.PromoID, tblPromotionInstaller.InstallerID");
        s.columns = {{QStringLiteral("Installer"), QStringLiteral("Installer"), Shown::Text},
                     {QStringLiteral("Commission"), QStringLiteral("Commission"), Shown::Amount}};
        break;
    }
    return s;
}

} // namespace

frmPromotionAdd::frmPromotionAdd(QWidget* parent)
    : EntryWindow(promotionSettings(), parent)
{
    vsTab = new QTabWidget(body());
    vsTab->setObjectName(QStringLiteral("vsTab"));
    vsTab->addTab(buildPaysTab(), QStringLiteral("&Promotion Pays"));
    vsTab->addTab(buildIncomeTab(), QStringLiteral("I&ncome In"));
    vsTab->addTab(buildPayoutsTab(), QStringLiteral("Pa&youts"));
    vsTab->addTab(buildDueTab(), QStringLiteral("Due from Custo&mer"));

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildIdentity());
    layout->addWidget(vsTab, 1);

    connect(chkPaysatReceiverLevel, &QCheckBox::toggled, this, &frmPromotionAdd::applyReceiverLevel);
    // After the Save button's save (made first, by the template): the saves
    // that Add and Edit of the lists make first stay quiet.
    connect(cmdNew(), &QPushButton::clicked, this, &frmPromotionAdd::warnOfMissingPositions);
    applyReceiverLevel();
}

frmPromotionAdd::~frmPromotionAdd() = default;

QWidget* frmPromotionAdd::buildIdentity()
{
    auto* page = new QWidget(body());
    txtPromoID = boundTo(new QLineEdit(page), "PromoID", "txtPromoID");
    txtPromoName = boundTo(new QLineEdit(page), "PromoName", "txtPromoName");
    txtPromoName->setMaxLength(100);
    cboProgrammingProviderID = lookupCombo(page, "ProgrammingProviderID", "cboProgrammingProviderID");
    cboPromotionTypeID = lookupCombo(page, "PromotionTypeID", "cboPromotionTypeID");
    cboTaxCode = lookupCombo(page, "TaxCode", "cboTaxCode");
    datEffDate = boundTo(new DateCombo(page), "EffDate", "datEffDate");
    datExpDate = boundTo(new DateCombo(page), "ExpDate", "datExpDate");
    for (DateCombo* date : {datEffDate, datExpDate}) { date->setAllowNullDate(true); }
    txtPromotionTermMonths = countBox(page, "PromotionTermMonths", "txtPromotionTermMonths");
    txtReceivers = countBox(page, "Receivers", "txtReceivers");
    dbNumTVs = countBox(page, "NumTVs", "dbNumTVs");
    txtReceiverModelIDPrimary = boundTo(new QLineEdit(page), "ReceiverModelIDPrimary", "txtReceiverModelIDPrimary");
    txtReceiverModelIDSecondary = boundTo(new QLineEdit(page), "ReceiverModelIDSecondary", "txtReceiverModelIDSecondary");
    txtReceiverModelIDThird = boundTo(new QLineEdit(page), "ReceiverModelIDThird", "txtReceiverModelIDThird");
    txtReceiverModelIDFourth = boundTo(new QLineEdit(page), "ReceiverModelIDFourth", "txtReceiverModelIDFourth");
    for (QLineEdit* model : {txtReceiverModelIDPrimary, txtReceiverModelIDSecondary, txtReceiverModelIDThird,
                             txtReceiverModelIDFourth}) {
        model->setMaxLength(20);
        upperCaseTyping(model);
    }
    upperCaseTyping(txtPromoName);
    chkPromotionActive = checkBox(page, "Promotion Active", "PromotionActive", "chkPromotionActive");
    chkSupportsMultiReceivers =
        checkBox(page, "Supports Multiple Receivers", "SupportsMultiReceivers", "chkSupportsMultiReceivers");
    chkCreditCardRequired = checkBox(page, "Credit Card Required", "CreditCardRequired", "chkCreditCardRequired");
    chkClaimCodeRequired = checkBox(page, "Claim Code Required", "ClaimCodeRequired", "chkClaimCodeRequired");
    chkCommissionPayingPromotion =
        checkBox(page, "Commission Paying Promotion", "CommissionPayingPromotion", "chkCommissionPayingPromotion");
    for (GridCombo* list : {cboProgrammingProviderID, cboPromotionTypeID, cboTaxCode}) {
        list->setMinimumContentsLength(16);
    }

    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    const auto pair = [&](const char* caption, QWidget* box, int column, int span = 1) {
        grid->addWidget(new QLabel(QLatin1String(caption), page), row, column);
        grid->addWidget(box, row, column + 1, 1, span);
    };
    pair("Promo ID:", txtPromoID, 0);
    grid->addWidget(chkPromotionActive, row, 2, 1, 2);
    ++row;
    pair("Promotion Name:", txtPromoName, 0, 3);
    ++row;
    pair("Programming Provider ID:", cboProgrammingProviderID, 0);
    pair("Promotion Type:", cboPromotionTypeID, 2);
    ++row;
    pair("Tax Code:", cboTaxCode, 0);
    pair("Promotion Terms Months:", txtPromotionTermMonths, 2);
    ++row;
    pair("Effective Date:", datEffDate, 0);
    pair("Expiration Date:", datExpDate, 2);
    ++row;
    grid->addWidget(new QLabel(QStringLiteral("Number of Receivers/TV:"), page), row, 0);
    auto* counts = new QHBoxLayout;
    counts->addWidget(txtReceivers);
    counts->addWidget(dbNumTVs);
    grid->addLayout(counts, row, 1);
    ++row;
    pair("Primary Receiver Model ID:", txtReceiverModelIDPrimary, 0);
    pair("Secondary Rec ID:", txtReceiverModelIDSecondary, 2);
    ++row;
    pair("Third Receiver Model ID:", txtReceiverModelIDThird, 0);
    pair("Fourth Rec ID:", txtReceiverModelIDFourth, 2);
    ++row;
    auto* flags = new QHBoxLayout;
    for (QCheckBox* flag : {chkSupportsMultiReceivers, chkCreditCardRequired, chkClaimCodeRequired,
                            chkCommissionPayingPromotion}) {
        flags->addWidget(flag);
    }
    flags->addStretch(1);
    grid->addLayout(flags, row, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return page;
}

QWidget* frmPromotionAdd::gridPanel(Child child, QWidget* parent)
{
    auto* list = new ChildList(childSettings(child), *this, parent);
    m_lists[static_cast<int>(child)] = list;
    if (child == Child::SalesReps || child == Child::Installers) {
        // A new override belongs to this workstation's location.
        list->lineProperties = [](QVariantMap& properties, bool adding) {
            if (adding) { properties.insert(QStringLiteral("LocationNum"), gclsData ? gclsData->LocationNum() : 0); }
        };
    }
    if (child == Child::PaysDetail) {
        // Amounts saved in the pays window belong to the promotion itself.
        connect(list, &ChildList::linesChanged, this, [this] {
            if (chkPaysatReceiverLevel->isChecked()) { Display(); }
        });
    }
    return list;
}

QWidget* frmPromotionAdd::buildPaysTab()
{
    auto* page = new QWidget;
    chkPaysatReceiverLevel = checkBox(page, "Pays at Receiver Level", "PaysatReceiverLevel", "chkPaysatReceiverLevel");
    vsePaysatReceiverLevel = gridPanel(Child::PaysDetail, page);
    vsePaysatReceiverLevel->setObjectName(QStringLiteral("vsePaysatReceiverLevel"));
    const auto paysFlag = [page](const char* field, const char* name) {
        return boundTo(new QCheckBox(promotions::paysFlagCaption(QLatin1String(field)), page), field, name);
    };
    chkPaysInstallation = paysFlag("PaysInstallation", "chkPaysInstallation");
    chkPaysEquipmentReinbursement = paysFlag("PaysEquipmentReinbursement", "chkPaysEquipmentReinbursement");
    chkPaysActivation = paysFlag("PaysActivation", "chkPaysActivation");
    chkPaysBestFlex = paysFlag("PaysBestFlex", "chkPaysBestFlex");
    chkPaysQuadLandB = paysFlag("PaysQuadLandB", "chkPaysQuadLandB");
    auto* flags = new QVBoxLayout;
    for (QCheckBox* flag : {chkPaysInstallation, chkPaysEquipmentReinbursement, chkPaysActivation, chkPaysBestFlex,
                            chkPaysQuadLandB}) {
        flags->addWidget(flag);
    }
    flags->addStretch(1);
    auto* left = new QVBoxLayout;
    left->addWidget(chkPaysatReceiverLevel);
    left->addWidget(vsePaysatReceiverLevel, 1);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left, 1);
    layout->addLayout(flags);
    return page;
}

QWidget* frmPromotionAdd::buildIncomeTab()
{
    auto* page = new QWidget;
    auto* installation = new QFormLayout;
    slotAmounts(installation, page, "Free Installation", "IncomeInstallation", "dbIncomeInstallation");
    auto* equipment = new QFormLayout;
    slotAmounts(equipment, page, "Equipment Reinbursement", "IncomeEquipmentReinbursement",
                "dbIncomeEquipmentReinbursement");
    auto* activation = new QFormLayout;
    slotAmounts(activation, page, "Activation Commission", "IncomeActivationCommission",
                "dbIncomeActivationCommission");
    activation->addRow(QStringLiteral("Best Flex:"), amountBox(page, "IncomeBestFlex", "dbIncomeBestFlex"));
    installation->addRow(QStringLiteral("Quad L && B Reinbursement:"),
                         amountBox(page, "IncomeQuadLBReinbursement", "dbIncomeQuadLBReinbursement"));
    auto* layout = new QGridLayout(page);
    layout->addLayout(installation, 0, 0);
    layout->addLayout(equipment, 0, 1);
    layout->addLayout(activation, 1, 0);
    layout->setRowStretch(2, 1);
    return page;
}

QWidget* frmPromotionAdd::buildPayoutsTab()
{
    auto* page = new QWidget;
    dbPayoutSalesRepCommission = amountBox(page, "PayoutSalesRepCommission", "dbPayoutSalesRepCommission");
    auto* commission = new QFormLayout;
    commission->addRow(QStringLiteral("Sales Rep Commission:"), dbPayoutSalesRepCommission);

    vsTabInstaller = new QTabWidget(page);
    vsTabInstaller->setObjectName(QStringLiteral("vsTabInstaller"));
    auto* defaults = new QWidget;
    auto* installer = new QFormLayout(defaults);
    for (const char* slot : {"Primary", "Secondary", "Third", "Fourth", "Additional"}) {
        const QByteArray field = QByteArray("PayoutInstallation") + slot;
        const QByteArray name = QByteArray("dbPayoutInstallation") + slot;
        installer->addRow(QStringLiteral("Installation ") + QLatin1String(slot) + u':',
                          amountBox(defaults, field.constData(), name.constData()));
    }
    vsTabInstaller->addTab(defaults, QStringLiteral("Installer Default"));
    auto* overrides = new QWidget;
    auto* overridesLayout = new QVBoxLayout(overrides);
    overridesLayout->addWidget(gridPanel(Child::Installers, overrides));
    vsTabInstaller->addTab(overrides, QStringLiteral("Overrides"));

    auto* left = new QVBoxLayout;
    left->addLayout(commission);
    left->addWidget(gridPanel(Child::SalesReps, page), 1);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left, 1);
    layout->addWidget(vsTabInstaller, 1);
    return page;
}

QWidget* frmPromotionAdd::buildDueTab()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("Installation:"),
                 amountBox(page, "DuefromCustomerInstallation", "dbDuefromCustomerInstallation"));
    form->addRow(QStringLiteral("System:"), amountBox(page, "DuefromCustomerSystem", "dbDuefromCustomerSystem"));
    form->addRow(QStringLiteral("Programming/Activation:"),
                 amountBox(page, "DuefromCustomerProgramming", "dbDuefromCustomerProgramming"));
    form->addRow(QStringLiteral("Other:"), amountBox(page, "DuefromCustomerOther", "dbDuefromCustomerOther"));
    form->addRow(QStringLiteral("Cancellation:"),
                 amountBox(page, "DuefromCustomerCancellationFees", "dbDuefromCustomerCancellationFees"));
    form->addRow(QStringLiteral("Monthly Payment:"), amountBox(page, "MinMonthlyPayment", "dbMinMonthlyPayment"));
    return page;
}

qint32 frmPromotionAdd::PromoID() const { return keyValue().toInt(); }

void frmPromotionAdd::setPromoID(qint32 promoID) { setKeyValue(promoID); }

ChildList* frmPromotionAdd::list(Child child) const { return m_lists[static_cast<int>(child)]; }

RecordGrid* frmPromotionAdd::grid(Child child) const { return list(child)->grid(); }

void frmPromotionAdd::addChild(Child child) { list(child)->add(); }

void frmPromotionAdd::editChild(Child child) { list(child)->edit(); }

void frmPromotionAdd::deleteChild(Child child) { list(child)->remove(); }

void frmPromotionAdd::loadControls()
{
    fillLookup(*cboProgrammingProviderID, QStringLiteral("SELECT ProgrammingProviderID, ProgrammingProviderDescription "
                                                         "FROM [tlkpProgrammingProviders]"));
    fillLookup(*cboPromotionTypeID, QStringLiteral("SELECT PromotionTypeID, Description FROM [tlkpPromotionType]"));
    fillLookup(*cboTaxCode, QStringLiteral("SELECT TaxCode, Description FROM [tlkpTaxCodes]"));
}

void frmPromotionAdd::blankNumbersToZero()
{
    // An amount or count left blank is 0: the order that takes the promotion
    // reads each of them as a number.
    const QList<NumericEdit*> boxes = body()->findChildren<NumericEdit*>();
    for (NumericEdit* box : boxes) {
        if (!BoundControls::GetDataField(box).isEmpty() && box->text().trimmed().isEmpty()) { box->setValue(0); }
    }
}

bool frmPromotionAdd::PostLoad(std::shared_ptr<dao::Recordset>& rsIn)
{
    if (!EntryWindow::PostLoad(rsIn)) { return false; }
    // A new promotion's numbers start at 0 (0.00 for the amounts), not blank.
    if (PushedButton() == 0) { blankNumbersToZero(); }
    for (ChildList* lines : m_lists) { lines->open(); }
    applyReceiverLevel();
    return true;
}

bool frmPromotionAdd::PreSave()
{
    // Only a new promotion needs its type; the number it would take is given back.
    // A new row's default type (0) names no type: only a type of the list counts.
    const bool typeChosen = !cboPromotionTypeID->Value().toString().trimmed().isEmpty()
        && cboPromotionTypeID->currentIndex() >= 0;
    if (entry().AddMode() && !typeChosen) {
        MsgBox(QStringLiteral("Please Select Promotion Type"), MsgButtons::Information,
               QStringLiteral("Promotion Type is Required:"));
        return false;
    }
    // The listings and the order's choice of promotion show a promotion with
    // its provider only: one stored without a provider could never be seen,
    // changed or chosen again.
    const bool providerChosen = !cboProgrammingProviderID->Value().toString().trimmed().isEmpty()
        && cboProgrammingProviderID->currentIndex() >= 0;
    if (entry().AddMode() && !providerChosen) {
        MsgBox(QStringLiteral("Please Select Programming Provider"), MsgButtons::Information,
               QStringLiteral("Programming Provider is Required:"));
        return false;
    }
    blankNumbersToZero();
    return true;
}

void frmPromotionAdd::warnOfMissingPositions()
{
    // Only a promotion as stored: a save that failed has its own message.
    if (PushedButton() != 1 || entry().Dirty()) { return; }
    guarded(QStringLiteral("cmdNew_Click"), [this] {
        const std::shared_ptr<dao::Database> db = database();
        if (const auto warning = promotions::receiverLevelWarning(*db, PromoID())) {
            MsgBox(*warning, MsgButtons::Information, QStringLiteral("No Receiver Positions:"));
        }
    }, false);
}

void frmPromotionAdd::applyReceiverLevel()
{
    vsePaysatReceiverLevel->setVisible(chkPaysatReceiverLevel->isChecked());
}

