#include "promotions/frmPromotionAdd.h"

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
#include "promotions/RecordGrid.h"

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

class WaitPointer {
public:
    WaitPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer() { QApplication::restoreOverrideCursor(); }
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;
};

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

} // namespace

// What each grid of child rows is: its rows, its child window, the messages
// and procedure texts of its buttons, and its refresh marker.
struct frmPromotionAdd::ChildGrid {
    RecordGrid* grid = nullptr;
    QPushButton* add = nullptr;
    QPushButton* edit = nullptr;
    QPushButton* remove = nullptr;
    const char* window = nullptr;
    const char* gridName = nullptr;
    const char* caption = nullptr;
    const char* buttonStem = nullptr;    // "cmd", "cmdRepComm", "cmdInstallerPay"
    const char* addProcedure = nullptr;  // texts of the error boxes
    const char* editProcedure = nullptr;
    const char* deleteProcedure = nullptr;
    const char* deleteQuestion = nullptr;
    const char* table = nullptr;
    const char* rowKey = nullptr;  // besides PromoID (and LocationNum for an override)
    bool located = false;          // keyed by location too
    KeyKind rowKeyKind = KeyKind::Long;
    bool refresh = false;
};

frmPromotionAdd::frmPromotionAdd(QWidget* parent)
    : EntryWindow(promotionSettings(), parent), m_children(new ChildGrid[3])
{
    ChildGrid& detail = m_children[0];
    detail.window = "frmPromoPaysDetailAdd";
    detail.gridName = "gridPromotionDetail";
    detail.caption = "Promotion Pays at  Receiver Level";
    detail.buttonStem = "cmd";
    detail.addProcedure = "tplLst.cmdAddClick";
    detail.editProcedure = "tplLst.cmdEditClick";
    detail.deleteProcedure = "tplLst.cmdDeleteClick";
    detail.deleteQuestion = "Do you want to DELETE this Receiver Payment";
    detail.table = "tblPromotionDetail";
    detail.rowKey = "ReceiverNum";
    detail.grid = new RecordGrid({{QStringLiteral("ReceiverNum"), QStringLiteral("Receiver Num"), Shown::Whole},
                                  {QStringLiteral("PaysInstallation"), QStringLiteral("Installation"), Shown::Check},
                                  {QStringLiteral("PaysEquipmentReinbursement"), QStringLiteral("Equipment"), Shown::Check},
                                  {QStringLiteral("PaysActivation"), QStringLiteral("Activation"), Shown::Check},
                                  {QStringLiteral("PaysBestFlex"), QStringLiteral("Best Flex"), Shown::Check},
                                  {QStringLiteral("PaysQuadLandB"), QStringLiteral("Quad L and B"), Shown::Check}});

    ChildGrid& reps = m_children[1];
    reps.window = "frmPromotionSalesRepsAdd";
    reps.gridName = "gridOverrideCommissions";
    reps.caption = "Override Commissions";
    reps.buttonStem = "cmdRepComm";
    reps.addProcedure = "tplLst.cmdRepCommAddClick";
    reps.editProcedure = "tplLst.cmdRepCommEditClick";
    reps.deleteProcedure = "tplLst.cmdRepCommDeleteClickClick";
    reps.deleteQuestion = "Do you want to DELETE this Sales Rep Commission Override";
    reps.table = "tblPromotionSalesReps";
    reps.rowKey = "SalesmanCode";
    reps.rowKeyKind = KeyKind::Text;
    reps.located = true;
    reps.grid = new RecordGrid({{QStringLiteral("SalesmanFullName"), QStringLiteral("Sales Rep"), Shown::Text},
                                {QStringLiteral("Commission"), QStringLiteral("Commission"), Shown::Amount}});

    ChildGrid& installers = m_children[2];
    installers.window = "frmPromotionInstallerAdd";
    installers.gridName = "gridOverrideCommissionsInstaller";
    installers.caption = "Override Commissions";
    installers.buttonStem = "cmdInstallerPay";
    installers.addProcedure = "tplLst.cmdInstallerPayAddClick";
    installers.editProcedure = "tplLst.cmdInstallerPayEditClick";
    installers.deleteProcedure = "tplLst.cmdInstallerPayDeleteClick";
    installers.deleteQuestion = "Do you want to DELETE this Installers Commission Override";
    installers.table = "tblPromotionInstaller";
    installers.rowKey = "InstallerID";
    installers.located = true;
    installers.grid = new RecordGrid({{QStringLiteral("Installer"), QStringLiteral("Installer"), Shown::Text},
                                      {QStringLiteral("Commission"), QStringLiteral("Commission"), Shown::Amount}});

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
    ChildGrid& c = childGrid(child);
    auto* panel = new QGroupBox(QLatin1String(c.caption), parent);
    c.grid->setParent(panel);
    c.grid->setObjectName(QLatin1String(c.gridName));
    c.grid->setAccessibleName(QLatin1String(c.caption));
    const QString stem = QLatin1String(c.buttonStem);
    c.add = new QPushButton(QStringLiteral("&Add"), panel);
    c.add->setObjectName(stem + QStringLiteral("Add"));
    c.edit = new QPushButton(QStringLiteral("&Edit"), panel);
    c.edit->setObjectName(stem + QStringLiteral("Edit"));
    c.remove = new QPushButton(QStringLiteral("&Delete"), panel);
    c.remove->setObjectName(stem + QStringLiteral("Delete"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(c.add);
    buttons->addWidget(c.edit);
    buttons->addWidget(c.remove);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(c.grid, 1);
    layout->addLayout(buttons);
    connect(c.add, &QPushButton::clicked, this, [this, child] { addChild(child); });
    connect(c.edit, &QPushButton::clicked, this, [this, child] { editChild(child); });
    connect(c.grid, &QTableView::doubleClicked, this, [this, child] { editChild(child); });
    connect(c.remove, &QPushButton::clicked, this, [this, child] { deleteChild(child); });
    return panel;
}

QWidget* frmPromotionAdd::buildPaysTab()
{
    auto* page = new QWidget;
    chkPaysatReceiverLevel = checkBox(page, "Pays at Receiver Level", "PaysatReceiverLevel", "chkPaysatReceiverLevel");
    vsePaysatReceiverLevel = gridPanel(Child::PaysDetail, page);
    vsePaysatReceiverLevel->setObjectName(QStringLiteral("vsePaysatReceiverLevel"));
    chkPaysInstallation = checkBox(page, "Pays Installation", "PaysInstallation", "chkPaysInstallation");
    chkPaysEquipmentReinbursement = checkBox(page, "Pays Equipment Reinbursement", "PaysEquipmentReinbursement",
                                             "chkPaysEquipmentReinbursement");
    chkPaysActivation = checkBox(page, "Pays Activation", "PaysActivation", "chkPaysActivation");
    chkPaysBestFlex = checkBox(page, "Pays Best Flex", "PaysBestFlex", "chkPaysBestFlex");
    chkPaysQuadLandB = checkBox(page, "Pays Quad L and B", "PaysQuadLandB", "chkPaysQuadLandB");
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

frmPromotionAdd::ChildGrid& frmPromotionAdd::childGrid(Child child) const { return m_children[static_cast<int>(child)]; }

RecordGrid* frmPromotionAdd::grid(Child child) const { return childGrid(child).grid; }

std::shared_ptr<dao::Database> frmPromotionAdd::database() const
{
    std::shared_ptr<dao::Database> db = dataDatabase();
    if (!db) { throw AppError(91, objectName(), QStringLiteral("Object variable or With block variable not set")); }
    return db;
}

void frmPromotionAdd::Load()
{
    if (m_loaded) { return; }
    m_loaded = true;
    // A failure ends the load where it happened; the lists after it stay empty.
    try {
        const std::shared_ptr<dao::Database> db = database();
        const auto fill = [&db](GridCombo* list, const QString& sql) {
            auto rs = db->OpenRecordset(sql, dao::dbOpenSnapshot);
            funcDAOResultset::FillListFromRecordset(list, *rs, false);
        };
        fill(cboProgrammingProviderID, QStringLiteral("SELECT ProgrammingProviderID, ProgrammingProviderDescription "
                                                      "FROM [tlkpProgrammingProviders]"));
        fill(cboPromotionTypeID, QStringLiteral("SELECT PromotionTypeID, Description FROM [tlkpPromotionType]"));
        fill(cboTaxCode, QStringLiteral("SELECT TaxCode, Description FROM [tlkpTaxCodes]"));
    } catch (const std::exception&) {
    }
}

void frmPromotionAdd::Display()
{
    Load();
    EntryWindow::Display();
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
    openGrids();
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
    blankNumbersToZero();
    return true;
}

void frmPromotionAdd::openGrids()
{
    for (Child child : {Child::PaysDetail, Child::SalesReps, Child::Installers}) { openGrid(child); }
}

void frmPromotionAdd::openGrid(Child child)
{
    const QString promo = SQLNumber(PromoID());
    QString sql;
    switch (child) {
    case Child::PaysDetail:
        sql = QStringLiteral("SELECT * FROM [tblPromotionDetail] WHERE [PromoID] = ") + promo
            + QStringLiteral(" ORDER BY [PromoID], [ReceiverNum]");
        break;
    case Child::SalesReps:
        sql = QStringLiteral(
                  "SELECT tblPromotionSalesReps.LocationNum, tblPromotionSalesReps.PromoID, "
                  "tblPromotionSalesReps.SalesmanCode, tblPromotionSalesReps.Commission, "
                  "tblPromotionSalesReps.Commission2, tlkpSalesman.SalesmanFullName"
                  " FROM tblPromotionSalesReps INNER JOIN tlkpSalesman ON tblPromotionSalesReps.LocationNum = "
                  "tlkpSalesman.LocationNum AND tblPromotionSalesReps.SalesmanCode = tlkpSalesman.SalesmanCode"
                  " WHERE [PromoID] = ")
            + promo + QStringLiteral(" ORDER BY tblPromotionSalesReps.PromoID, tblPromotionSalesReps.SalesmanCode");
        break;
    case Child::Installers:
        sql = QStringLiteral(
                  "SELECT tblPromotionInstaller.LocationNum, tblPromotionInstaller.PromoID, "
                  "tblPromotionInstaller.InstallerID, tblPromotionInstaller.Commission, "
                  "tblPromotionInstaller.Commission2, tlkpInstaller.Installer"
                  " FROM tblPromotionInstaller INNER JOIN tlkpInstaller ON tblPromotionInstaller.LocationNum = "
                  "tlkpInstaller.LocationNum and tblPromotionInstaller.InstallerID = tlkpInstaller.InstallerID"
                  " WHERE [PromoID] = ")
            + promo + QStringLiteral(" ORDER BY tblPromotionInstaller.PromoID, tblPromotionInstaller.InstallerID");
        break;
    }
    grid(child)->open(*database(), sql, dao::dbOpenDynaset);
}

void frmPromotionAdd::applyReceiverLevel()
{
    vsePaysatReceiverLevel->setVisible(chkPaysatReceiverLevel->isChecked());
}

void frmPromotionAdd::guarded(const QString& procedure, const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        ShowErrorBox(procedure, e);
    }
}

void frmPromotionAdd::addChild(Child child)
{
    ChildGrid& c = childGrid(child);
    guarded(QLatin1String(c.addProcedure), [&] {
        if (vb::Val(txtPromoID->text()) <= 0) {
            MsgBox(QStringLiteral("Please Save Promotion First"), MsgButtons::Information, QStringLiteral("Save Data:"));
            return;
        }
        QVariantMap properties = {{QStringLiteral("PromoID"), PromoID()}, {QStringLiteral("PushedButton"), 0}};
        switch (child) {
        case Child::PaysDetail: properties.insert(QStringLiteral("ReceiverNum"), -1); break;
        case Child::SalesReps:
            properties.insert(QStringLiteral("LocationNum"), gclsData ? gclsData->LocationNum() : 0);
            properties.insert(QStringLiteral("SALESMANCODE"), QString());
            break;
        case Child::Installers:
            properties.insert(QStringLiteral("LocationNum"), gclsData ? gclsData->LocationNum() : 0);
            properties.insert(QStringLiteral("InstallerID"), -1);
            break;
        }
        if (entry().CheckDataChanged()) { saveRecord(); }
        c.refresh = true;
        m_newRow = true;
        openEntryWindow(QLatin1String(c.window), properties, dataDatabase());
    });
}

void frmPromotionAdd::editChild(Child child)
{
    ChildGrid& c = childGrid(child);
    guarded(QLatin1String(c.editProcedure), [&] {
        if (!c.grid->toSelectedRow()) { return; }
        // The row selected now, whatever saving the promotion does to the grid.
        const std::shared_ptr<dao::Recordset> rs = c.grid->recordset();
        QVariantMap properties = {{QStringLiteral("PromoID"), PromoID()}, {QStringLiteral("PushedButton"), 1}};
        switch (child) {
        case Child::PaysDetail:
            properties.insert(QStringLiteral("ReceiverNum"), vb::CLng(rs->Fields(QStringLiteral("ReceiverNum")).Value()));
            break;
        case Child::SalesReps:
            properties.insert(QStringLiteral("LocationNum"), vb::CLng(rs->Fields(QStringLiteral("LocationNum")).Value()));
            properties.insert(QStringLiteral("SALESMANCODE"), vb::CStr(rs->Fields(QStringLiteral("SalesmanCode")).Value()));
            break;
        case Child::Installers:
            properties.insert(QStringLiteral("LocationNum"), vb::CLng(rs->Fields(QStringLiteral("LocationNum")).Value()));
            properties.insert(QStringLiteral("InstallerID"), vb::CLng(rs->Fields(QStringLiteral("InstallerID")).Value()));
            break;
        }
        if (entry().CheckDataChanged()) { saveRecord(); }
        c.refresh = true;
        m_newRow = false;
        openEntryWindow(QLatin1String(c.window), properties, dataDatabase());
    });
}

void frmPromotionAdd::deleteChild(Child child)
{
    ChildGrid& c = childGrid(child);
    const WaitPointer hourglass;
    guarded(QLatin1String(c.deleteProcedure), [&] {
        if (!c.grid->toSelectedRow()) { return; }
        const int answer = MsgBox(QLatin1String(c.deleteQuestion),
                                  MsgButtons::YesNo | MsgButtons::Critical | MsgButtons::DefaultButton2,
                                  QStringLiteral("Delete Option"));
        if (answer != MsgAnswer::Yes) { return; }
        dao::Recordset& rs = *c.grid->recordset();
        QString where = QStringLiteral(" WHERE [PromoID] = ") + SQLNumber(rs.Fields(QStringLiteral("PromoID")).Value());
        if (c.located) {
            where += QStringLiteral(" AND [LocationNum] = ") + SQLNumber(rs.Fields(QStringLiteral("LocationNum")).Value());
        }
        const QVariant key = rs.Fields(QLatin1String(c.rowKey)).Value();
        where += QStringLiteral(" AND [") + QLatin1String(c.rowKey) + QStringLiteral("] = ")
            + (c.rowKeyKind == KeyKind::Text ? SQLText(key) : SQLNumber(key));
        database()->Execute(QStringLiteral("DELETE FROM [") + QLatin1String(c.table) + u']' + where,
                            dao::dbFailOnError | dao::dbSeeChanges);
        c.grid->requery();
    });
}

void frmPromotionAdd::windowActivated()
{
    guarded(QStringLiteral("frmPromotionAdd.Form_Activate"), [this] {
        ChildGrid& detail = childGrid(Child::PaysDetail);
        ChildGrid& reps = childGrid(Child::SalesReps);
        ChildGrid& installers = childGrid(Child::Installers);
        if (chkPaysatReceiverLevel->isChecked() && detail.refresh) {
            // Amounts saved in the pays window belong to the promotion itself.
            detail.refresh = false;
            Display();
        } else if (reps.refresh) {
            reps.refresh = false;
            reps.grid->requery();
        } else if (installers.refresh) {
            installers.refresh = false;
            installers.grid->requery();
        } else if (m_newRow) {
            detail.grid->requery();
        }
    });
}
