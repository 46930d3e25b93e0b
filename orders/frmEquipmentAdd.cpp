#include "orders/frmEquipmentAdd.h"

#include "core/controls/TextLimit.h"
#include "core/MessageBoxes.h"
#include "core/SqlLiterals.h"
#include "core/controls/BoundBox.h"
#include "core/controls/BoundControls.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/controls/NumericEdit.h"
#include "core/entry/SaveRefused.h"
#include "core/entry/clsDAOEntry.h"
#include "core/funcDAOResultset.h"
#include "core/controls/BoxEvents.h"
#include "orders/OrderWindowLink.h"
#include "orders/rules/PaysFlagsPlanner.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QDate>
#include <QtGui/QColor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

const QString kReleaseCaption = QStringLiteral("Release &back to Inventory");
const QString kUnlockCaption = QStringLiteral("&Unlock Serial and Card Number Fields");
const QColor kLockedGrey(0xE0, 0xE0, 0xE0);
// Information icon, Yes and No, No the default.
constexpr int kYesNoQuestion = MsgButtons::YesNo | MsgButtons::Information | MsgButtons::DefaultButton2;

EntryWindow::Settings equipmentSettings()
{
    EntryWindow::Settings s;
    s.windowName = QStringLiteral("frmEquipmentAdd");
    s.table = QStringLiteral("tblOrderDetail");
    // The order is the opener's; the line number follows the order's lines
    // (numberNewRow).
    s.keys = {{QStringLiteral("LocationNum"), KeyKind::Integer, {}, {}, false, true},
              {QStringLiteral("CustNum"), KeyKind::Long, {}, {}, false, true},
              {QStringLiteral("OrderNum"), KeyKind::Long, {}, {}, false, true},
              {QStringLiteral("OrderLineItem"), KeyKind::Integer, {}, {}, true, true}};
    s.recordKind = QStringLiteral("Order Equipment");
    s.promptOnClose = true;
    return s;
}



// A box the window fills and the person only reads.
QLineEdit* greyBox(QWidget* parent, const char* field, const char* name, int maxLength)
{
    QLineEdit* box = textBox(parent, field, name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setMaxLength(maxLength);
    BoundControls::setBackColor(box, kLockedGrey);
    return box;
}

NumericEdit* numberEdit(QWidget* parent, const QString& field, const QString& name, int decimals)
{
    auto* edit = new NumericEdit(parent);
    BoundControls::SetDataField(edit, field);
    edit->setObjectName(name);
    edit->setDecimalPlaces(decimals);
    return edit;
}

QCheckBox* checkBox(QWidget* parent, const QString& field, const QString& name, const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    BoundControls::SetDataField(box, field);
    box->setObjectName(name);
    return box;
}

qint32 intKey(const QVariant& value) { return vb::IsNull(value) ? 0 : static_cast<qint32>(vb::CLng(value)); }

// One income category of the line: its field stems and captions on the two
// income tabs.
struct IncomeCategory {
    const char* paysField;     // "PaysInstallation"
    const char* paysControl;   // "chkPaysInstallation"
    const char* paysCaption;
    const char* stem;          // "IncomeInstallation": dIncomeInstallationPaid, ...Amount, ...Num
    const char* paidCaption;
    const char* amountCaption;
    const char* numberCaption;
    const char* cbPaidCaption;
    const char* cbAmountCaption;
    const char* cbNumberCaption;
};

const IncomeCategory kCategories[] = {
    {"PaysInstallation", "chkPaysInstallation", "Pays Installation", "IncomeInstallation", "Income Installation Paid",
     "Income Installation Amount:", "Income Installation Num:", "Income Installation CB",
     "Income Installation CB Amount:", "Income Installation CB Num:"},
    {"PaysEquipmentReinbursement", "chkEquipmentReinbursement", "Pays Equipment Reinbursement",
     "IncomeEquipmentReinbursement", "Income Equipment Reinbursement Paid", "Income Equip Reinbursement Amount:",
     "Income Equipment Reinbursement Num:", "Income Equipment Reinbursement CB",
     "Income Equipment Reinbursement CB Amount:", "Income Equipment Reinbursement CB Num:"},
    {"PaysQuadLandB", "chkQuadLandB", "Pays Quad LandB", "IncomeQuadLBReinbursement",
     "Income Quad LB Reinbursement Paid", "Income Quad LB Reinbursement Amount:", "Income Quad LB Reinbursement Num:",
     "Income Quad LB Reinbursment CB", "Income Quad LB Reinbursement CB Amount:",
     "Income Quad LB Reinbursement CB Num:"},
    {"PaysBestFlex", "chkPaysBestFlex", "Pays Best Flex", "IncomeBestFlex", "Income Best Flex Paid",
     "Income Best Flex Amount:", "Income Best Flex Num:", "Income Best Flex CB", "Income Best Flex CB Amount:",
     "Income Best Flex CB Num:"},
    {"PaysActivation", "chkPaysActivation", "Pays Activation", "IncomeActivationCommission",
     "Income Activation Commission Paid", "Income Activation Commission Amount:", "Income Activation Commission Num:",
     "Income Activiation Commission CB", "Income Activation Commission CB Amount:",
     "Income Activation Commission CB Num:"},
};

} // namespace

frmEquipmentAdd::frmEquipmentAdd(QWidget* parent) : EntryWindow(equipmentSettings(), parent)
{
    setWindowTitle(QStringLiteral("Order Equipment"));
    cmdNew()->setText(QStringLiteral("Assi&gn/Save"));
    // The template's Save button runs this window's Assign/Save.
    cmdNew()->disconnect(this);
    connect(cmdNew(), &QPushButton::clicked, this, &frmEquipmentAdd::cmdNew_Click);

    txtLocationNum = greyBox(body(), "LocationNum", "txtLocationNum", 8);
    txtLocationNum->hide();
    vsTab = named(new QTabWidget(body()), "vsTab");
    vsTab->addTab(buildEquipmentTab(), QStringLiteral("&Equipment Info"));
    vsTab->addTab(buildIncomeTab(false), QStringLiteral("&Pays Info"));
    vsTab->addTab(buildIncomeTab(true), QStringLiteral("Charge&Back Info"));
    chkPaysInstallation = vsTab->findChild<QCheckBox*>(QStringLiteral("chkPaysInstallation"));
    chkEquipmentReinbursement = vsTab->findChild<QCheckBox*>(QStringLiteral("chkEquipmentReinbursement"));
    chkQuadLandB = vsTab->findChild<QCheckBox*>(QStringLiteral("chkQuadLandB"));
    chkPaysBestFlex = vsTab->findChild<QCheckBox*>(QStringLiteral("chkPaysBestFlex"));
    chkPaysActivation = vsTab->findChild<QCheckBox*>(QStringLiteral("chkPaysActivation"));

    cmdRelease = named(new QPushButton(kReleaseCaption, body()), "cmdRelease");
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(vsTab, 1);
    auto* releaseRow = new QHBoxLayout;
    releaseRow->addWidget(cmdRelease);
    releaseRow->addStretch(1);
    layout->addLayout(releaseRow);

    for (QLineEdit* box : {txtSerialNumber, txtCardNumber, txtReceiverNumber, txtOtherNumber, txtWarranty,
                           txtClaimCode}) {
        box->setMaxLength(50);
        upperCaseTyping(box);
    }
    BoxEvents::onLeave(txtCardNumber, [this] { txtCardNumber_LostFocus(); });
    BoxEvents::onLeave(txtSerialNumber, [this] { txtSerialNumber_LostFocus(); });
    connect(cboProductTypeCode, &QComboBox::activated, this, [this] { cboProductTypeCode_Click(); });
    connect(cmdRelease, &QPushButton::clicked, this, &frmEquipmentAdd::cmdRelease_Click);
}

frmEquipmentAdd::~frmEquipmentAdd() = default;

qint32 frmEquipmentAdd::CustNum() const { return intKey(keyValue(QStringLiteral("CustNum"))); }
void frmEquipmentAdd::setCustNum(qint32 customer) { setKeyValue(QStringLiteral("CustNum"), customer); }
qint32 frmEquipmentAdd::OrderNum() const { return intKey(keyValue(QStringLiteral("OrderNum"))); }
void frmEquipmentAdd::setOrderNum(qint32 order) { setKeyValue(QStringLiteral("OrderNum"), order); }
qint32 frmEquipmentAdd::OrderLineItem() const { return intKey(keyValue(QStringLiteral("OrderLineItem"))); }
void frmEquipmentAdd::setOrderLineItem(qint32 line) { setKeyValue(QStringLiteral("OrderLineItem"), line); }
qint32 frmEquipmentAdd::LocationNum() const { return intKey(keyValue(QStringLiteral("LocationNum"))); }
void frmEquipmentAdd::setLocationNum(qint32 location) { setKeyValue(QStringLiteral("LocationNum"), location); }

QWidget* frmEquipmentAdd::buildEquipmentTab()
{
    auto* page = new QWidget;
    txtCustNum = greyBox(page, "CustNum", "txtCustNum", 12);
    txtOrderNum = greyBox(page, "OrderNum", "txtOrderNum", 12);
    txtOrderLineItem = greyBox(page, "OrderLineItem", "txtOrderLineItem", 4);
    txtProductLineID = greyBox(page, "ProductLineID", "txtProductLineID", 4);
    cboProductTypeCode = lookupCombo(page, "ProductTypeCode", "cboProductTypeCode");
    // Model ID, model number, description: the line stores and shows the number.
    cboModelNumber = boundTo(new GridCombo(page, 1), "ModelNumber", "cboModelNumber");
    cboModelNumber->setBoundColumn(1);
    txtSerialNumber = textBox(page, "SerialNumber", "txtSerialNumber");
    txtCardNumber = textBox(page, "CardNumber", "txtCardNumber");
    txtReceiverNumber = textBox(page, "ReceiverNumber", "txtReceiverNumber");
    txtOtherNumber = textBox(page, "OtherNumber", "txtOtherNumber");
    txtWarranty = textBox(page, "Warranty", "txtWarranty");
    txtClaimCode = textBox(page, "ClaimCode", "txtClaimCode");
    dbReceiverLineNumber = numberEdit(page, QStringLiteral("ReceiverLineNumber"), QStringLiteral("dbReceiverLineNumber"), 0);
    chkActivated = checkBox(page, QStringLiteral("Activated"), QStringLiteral("chkActivated"), QString());
    datActivationDate = boundTo(new DateCombo(page), "ActivationDate", "datActivationDate");
    datActivationDate->setAllowNullDate(true);
    lblSerialNumber = named(new QLabel(QStringLiteral("Serial Number:"), page), "lblSerialNumber");
    lblCardNumber = named(new QLabel(QStringLiteral("Card Number:"), page), "lblCardNumber");
    lblReceiverNumber = named(new QLabel(QStringLiteral("Receiver Number:"), page), "lblReceiverNumber");

    auto* grid = new QGridLayout(page);
    int row = 0;
    const auto add = [&](QLabel* label, QWidget* control) {
        label->setBuddy(control);
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row, 1);
        ++row;
    };
    const auto caption = [page](const QString& text) { return new QLabel(text, page); };
    add(caption(QStringLiteral("Cust Num:")), txtCustNum);
    add(caption(QStringLiteral("Order Num:")), txtOrderNum);
    add(caption(QStringLiteral("Order Line Item:")), txtOrderLineItem);
    add(caption(QStringLiteral("Product Line ID:")), txtProductLineID);
    add(caption(QStringLiteral("Product Type Code:")), cboProductTypeCode);
    add(caption(QStringLiteral("Model Number:")), cboModelNumber);
    add(lblSerialNumber, txtSerialNumber);
    add(lblCardNumber, txtCardNumber);
    add(lblReceiverNumber, txtReceiverNumber);
    add(caption(QStringLiteral("Other Number:")), txtOtherNumber);
    add(caption(QStringLiteral("Warranty:")), txtWarranty);
    add(caption(QStringLiteral("Claim Code:")), txtClaimCode);
    add(caption(QStringLiteral("Receiver Line Number:")), dbReceiverLineNumber);
    add(caption(QStringLiteral("Activated:")), chkActivated);
    add(caption(QStringLiteral("Activation Date:")), datActivationDate);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);
    return page;
}

QWidget* frmEquipmentAdd::buildIncomeTab(bool chargeBack)
{
    // Each category: its pays and paid boxes, then its amount and number.
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    const QString prefix = chargeBack ? QStringLiteral("CB") : QString();
    const QString editPrefix = chargeBack ? QStringLiteral("db") : QStringLiteral("txt");
    int row = 0;
    for (const IncomeCategory& c : kCategories) {
        const QString paysField = prefix + QLatin1String(c.paysField);
        const QString stem = prefix + QStringLiteral("d") + QLatin1String(c.stem);
        QCheckBox* pays = checkBox(page, paysField,
                                   chargeBack ? QStringLiteral("chk") + paysField : QLatin1String(c.paysControl),
                                   chargeBack ? paysField : QLatin1String(c.paysCaption));
        QCheckBox* paid = checkBox(page, stem + QStringLiteral("Paid"), QStringLiteral("chk") + stem + QStringLiteral("Paid"),
                                   QLatin1String(chargeBack ? c.cbPaidCaption : c.paidCaption));
        if (!chargeBack) { m_paidBoxes.append(paid); }
        NumericEdit* amount = numberEdit(page, stem + QStringLiteral("Amount"), editPrefix + stem + QStringLiteral("Amount"), 2);
        NumericEdit* number = numberEdit(page, stem + QStringLiteral("Num"), editPrefix + stem + QStringLiteral("Num"), 0);
        auto* amountLabel = new QLabel(QLatin1String(chargeBack ? c.cbAmountCaption : c.amountCaption), page);
        amountLabel->setBuddy(amount);
        auto* numberLabel = new QLabel(QLatin1String(chargeBack ? c.cbNumberCaption : c.numberCaption), page);
        numberLabel->setBuddy(number);
        grid->addWidget(pays, row, 0, 1, 2);
        grid->addWidget(paid, row, 2, 1, 2);
        ++row;
        grid->addWidget(amountLabel, row, 0);
        grid->addWidget(amount, row, 1);
        grid->addWidget(numberLabel, row, 2);
        grid->addWidget(number, row, 3);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(row, 1);
    return page;
}

void frmEquipmentAdd::loadControls()
{
    orders::ensureOrderIndexes(*database());
    fillLookup(*cboProductTypeCode, QStringLiteral("SELECT ProductTypeCode, Description FROM [tlkpProductTypeCode]"));
    showProviderCaptions();
}

void frmEquipmentAdd::showProviderCaptions()
{
    if (m_providerID <= 0) { return; }
    auto rs = dataDatabase()->OpenRecordset(
        QStringLiteral("SELECT * FROM [tlkpScreenTranslation] WHERE [ProgrammingProviderID] = :provider"),
        dao::dbOpenSnapshot, 0, {{QStringLiteral("provider"), static_cast<qlonglong>(m_providerID)}});
    if (rs->EOF_()) { return; }
    const auto caption = [&rs](const char* field) {
        const QVariant value = rs->Fields(QLatin1String(field)).Value();
        return (vb::IsNull(value) ? QString() : vb::CStr(value)) + QStringLiteral(":");
    };
    lblCardNumber->setText(caption("CardNum"));
    lblSerialNumber->setText(caption("SerialNum"));
    lblReceiverNumber->setText(caption("ReceiverNum"));
}

void frmEquipmentAdd::Display()
{
    EntryWindow::Display();
    setWindowTitle(PushedButton() != 0 ? QStringLiteral("Edit OrderLineItems: ") + QString::number(OrderLineItem())
                                       : newCaption());
    showReadOnlyBoxesGrey();
}

void frmEquipmentAdd::showReadOnlyBoxesGrey()
{
    // Again after every save: the save's check of the boxes gives a box that
    // is not required its normal colours back.
    for (QLineEdit* box : {txtCustNum, txtOrderNum, txtOrderLineItem, txtProductLineID}) {
        BoundControls::setBackColor(box, kLockedGrey);
    }
}

bool frmEquipmentAdd::PostLoad(std::shared_ptr<dao::Recordset>& rsIn)
{
    if (!EntryWindow::PostLoad(rsIn)) { return false; }
    m_shownCard = PushedButton() == 1 ? txtCardNumber->text() : QString();
    m_shownSerial = PushedButton() == 1 ? txtSerialNumber->text() : QString();
    if (PushedButton() != 1) {
        txtCustNum->setText(QString::number(CustNum()));
        txtOrderNum->setText(QString::number(OrderNum()));
        txtLocationNum->setText(QString::number(LocationNum()));
        m_savedCard.clear();
        setNumberBoxesLocked(false);
        cmdRelease->setText(kReleaseCaption);
        m_checkedCard.clear();
        m_checkedSerial.clear();
        fillModels(false);
        return true;
    }
    fillModels(false);
    lockStep();
    return true;
}

void frmEquipmentAdd::cboProductTypeCode_Click() { fillModels(true); }

void frmEquipmentAdd::fillModels(bool chosenByPerson)
{
    const QString code = vb::IsNull(cboProductTypeCode->Value()) ? QString() : vb::CStr(cboProductTypeCode->Value());
    bool any = false;
    if (!code.isEmpty()) {
        // Bound: every line shown reads its models through the one statement.
        auto models = dataDatabase()->OpenRecordset(
            QStringLiteral("SELECT ModelID, ModelNumber, ModelDesc FROM [tlkpModel] WHERE [ACTIVE] = TRUE AND "
                           "[ProductTypeCode] = :code"),
            dao::dbOpenSnapshot, 0, {{QStringLiteral("code"), code}});
        funcDAOResultset::FillListFromRecordset(cboModelNumber, *models, false);
        any = cboModelNumber->Rows() > 0;
    }
    // A stored line keeps the model it was sold with, even one no longer
    // active: only the person's choice of another type empties it.
    if (!any && chosenByPerson) { cboModelNumber->setValue(QVariant()); }
    cboModelNumber->setEnabled(any);
}

void frmEquipmentAdd::lockStep()
{
    m_savedCard = txtCardNumber->text();
    m_checkedCard = txtCardNumber->text();
    m_checkedSerial = txtSerialNumber->text();
    setNumberBoxesLocked(!m_savedCard.trimmed().isEmpty());
    cmdRelease->setText(chkActivated->isChecked() ? kReleaseCaption : kUnlockCaption);
}

void frmEquipmentAdd::setNumberBoxesLocked(bool locked)
{
    for (QLineEdit* box : {txtSerialNumber, txtCardNumber}) {
        box->setReadOnly(locked);
        BoundControls::setBackColor(box, locked ? kLockedGrey : BoundControls::normalBackColor(box));
    }
    chkActivated->setEnabled(!locked);
}

void frmEquipmentAdd::txtCardNumber_LostFocus() { checkNumber(orders::LineNumberBox::Card); }

void frmEquipmentAdd::txtSerialNumber_LostFocus() { checkNumber(orders::LineNumberBox::Serial); }

void frmEquipmentAdd::checkNumber(orders::LineNumberBox which)
{
    using Outcome = orders::NumberCheck::Outcome;
    // The check's own message takes the focus from the box: that is no second leaving.
    if (m_checking) { return; }
    m_checking = true;
    const bool card = which == orders::LineNumberBox::Card;
    QLineEdit* box = card ? txtCardNumber : txtSerialNumber;
    const QString procedure = card ? QStringLiteral("frmEquipmentAdd.txtCardNumber_LostFocus")
                                   : QStringLiteral("frmEquipmentAdd.txtSerialNumber_LostFocus");
    guarded(procedure, [&] {
        const orders::LineNumbers numbers{box->text(), txtCardNumber->text(), m_savedCard, LocationNum(), OrderNum()};
        (card ? m_checkedCard : m_checkedSerial) = box->text();
        // One unit, one line: a number that another line of the order carries
        // is refused before the inventory is asked.
        if (const auto line = orders::otherLineWithNumber(*dataDatabase(), which, box->text(), LocationNum(),
                                                          OrderNum(), OrderLineItem())) {
            m_invalidNumber = true;
            m_mode = orders::AssignmentMode::Nothing;
            const orders::Prompt refused = orders::numberOnOtherLine(which, box->text(), *line);
            MsgBox(refused.text, refused.buttons, refused.title);
            box->setFocus();
            return;
        }
        const orders::NumberCheck check = orders::checkLineNumber(*dataDatabase(), which, numbers);
        m_invalidNumber = check.refused();
        m_mode = orders::modeAfter(check, m_mode);
        const std::optional<orders::Prompt> prompt = check.prompt(which, numbers);
        const auto fillFromUnit = [&] {
            (card ? txtSerialNumber : txtCardNumber)->setText(card ? check.unit->serialNumber : check.unit->cardNumber);
            txtReceiverNumber->setText(check.unit->receiverNumber);
            txtOtherNumber->setText(check.unit->otherNumber);
            txtWarranty->setText(check.unit->warranty);
            m_checkedCard = txtCardNumber->text();
            m_checkedSerial = txtSerialNumber->text();
        };
        switch (check.outcome) {
        case Outcome::NoUnit:
            MsgBox(prompt->text, prompt->buttons, prompt->title);
            box->setFocus();
            break;
        case Outcome::OtherOrder: MsgBox(prompt->text, prompt->buttons, prompt->title); break;
        case Outcome::FillFromUnit: fillFromUnit(); break;
        case Outcome::AskReplace:
            if (MsgBox(prompt->text, prompt->buttons, prompt->title) == MsgAnswer::Yes) {
                fillFromUnit();
                m_mode = orders::AssignmentMode::ReplaceSaved;
            } else {
                txtCardNumber->setText(m_savedCard);
                m_checkedCard = m_savedCard;
            }
            break;
        default: break;
        }
    }, false);
    m_checking = false;
}

bool frmEquipmentAdd::readyToSave()
{
    // A number typed but never left (a save from the keyboard) is checked now.
    if (txtCardNumber->text() != m_checkedCard) { txtCardNumber_LostFocus(); }
    if (txtSerialNumber->text() != m_checkedSerial) { txtSerialNumber_LostFocus(); }
    if (m_invalidNumber) {
        MsgBox(QStringLiteral("Cannot Save Equipment, Invalid Serial or Card Number"), MsgButtons::Information,
               QStringLiteral("Cannot Save Equipment:"));
        return false;
    }
    if (chkActivated->isChecked() && datActivationDate->isNull()) {
        MsgBox(QStringLiteral("Activation Date is Required"), MsgButtons::OKOnly);
        return false;
    }
    return true;
}

void frmEquipmentAdd::cmdNew_Click()
{
    bool saved = false;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        saved = saveRecord();
        QApplication::restoreOverrideCursor();
    }
    showReadOnlyBoxesGrey();
    if (saved) { noteUnitLeftInStock(); }
}

void frmEquipmentAdd::noteUnitLeftInStock()
{
    if (chkActivated->isChecked()) { return; }
    const QString serial = txtSerialNumber->text();
    const QString card = txtCardNumber->text();
    if (serial.trimmed().isEmpty() && card.trimmed().isEmpty()) { return; }
    guarded(QStringLiteral("frmEquipmentAdd.cmdNew_Click"), [&] {
        const bool byCard = !card.trimmed().isEmpty();
        const std::optional<inventory::LineUnit> unit = inventory::findLineUnit(
            *dataDatabase(), byCard ? inventory::LineNumber::Card : inventory::LineNumber::Serial, byCard ? card : serial);
        // A unit the order holds already (the line was activated before) is not in store.
        if (!unit || (unit->assignedToCustomer && unit->orderNum == OrderNum() && unit->locationNum == LocationNum())) {
            return;
        }
        const orders::Prompt note = orders::unitStaysInStock(serial, card);
        MsgBox(note.text, note.buttons, note.title);
    }, false);
}

bool frmEquipmentAdd::numberNewRow(dao::Database& db)
{
    // The order's values are bound: every line of every order is numbered
    // through the same two statements.
    const QVariantMap order{{QStringLiteral("location"), LocationNum()}, {QStringLiteral("order"), OrderNum()}};
    QVariantMap customerOrder = order;
    customerOrder.insert(QStringLiteral("customer"), CustNum());
    const qint32 line = intKey(GetMaxPlusOne(db, QStringLiteral("tblOrderDetail"), QStringLiteral("OrderLineItem"),
                                             QStringLiteral(" WHERE [LocationNum] = :location AND [CustNum] = :customer "
                                                            "AND [OrderNum] = :order"),
                                             customerOrder));
    setOrderLineItem(line);
    txtOrderLineItem->setText(QString::number(line));

    // The new line goes after every line of the order, whatever was typed.
    auto count = db.OpenRecordset(QStringLiteral("SELECT COUNT(*) as LineItemCount FROM [tblOrderDetail] "
                                                 "WHERE [LocationNum] = :location AND [OrderNum] = :order"),
                                  dao::dbOpenSnapshot, 0, order);
    const int receiverLine = count->EOF_() ? 1 : intKey(count->Fields(0).Value()) + 1;
    dbReceiverLineNumber->setValue(receiverLine);

    if (const auto pays = orders::readPromotionPays(db, m_promoID)) {
        if (const auto flags = orders::PaysFlagsPlanner::forNewLine(*pays, receiverLine)) {
            chkPaysInstallation->setChecked(flags->installation);
            chkEquipmentReinbursement->setChecked(flags->equipmentReinbursement);
            chkPaysBestFlex->setChecked(flags->bestFlex);
            chkPaysActivation->setChecked(flags->activation);
            chkQuadLandB->setChecked(flags->quadLandB);
        }
    }
    return true;
}

bool frmEquipmentAdd::PreSave()
{
    const QVariant position = dbReceiverLineNumber->Value();
    if (vb::IsNull(position) || vb::CDbl(position) < 1) {
        MsgBox(QStringLiteral("Receiver Line Number cannot be Less than 1\n\n"
                              "Please Enter a Value in Receiver Line Number Greater than 0\n\n"
                              "NOTE: Make sure that Receiver Line Numbers are Unique"),
               MsgButtons::Information, QStringLiteral("Invalid Value:"));
        return false;
    }
    return true;
}

void frmEquipmentAdd::CheckBeforeWrite()
{
    // Again inside the save's transaction: another window may have put the
    // number on a line of the order since the box was left.
    const bool added = entry().AddMode();
    for (const orders::LineNumberBox which : {orders::LineNumberBox::Serial, orders::LineNumberBox::Card}) {
        const bool card = which == orders::LineNumberBox::Card;
        QLineEdit* box = card ? txtCardNumber : txtSerialNumber;
        if (!added && box->text() == (card ? m_shownCard : m_shownSerial)) { continue; }
        if (const auto line = orders::otherLineWithNumber(*dataDatabase(), which, box->text(), LocationNum(),
                                                          OrderNum(), OrderLineItem())) {
            const orders::Prompt refused = orders::numberOnOtherLine(which, box->text(), *line);
            throw SaveRefused(refused.text, refused.buttons, refused.title, box);
        }
    }
}

bool frmEquipmentAdd::WriteWithRow()
{
    dao::Database& db = *dataDatabase();
    const QString serial = txtSerialNumber->text();
    const QString card = txtCardNumber->text();
    if (m_releasing) {
        const long freed = inventory::releaseUnits(
            db, {static_cast<qint16>(LocationNum()), OrderNum(), serial, card});
        if (freed == 0) {
            throw SaveRefused(QStringLiteral("No unit with Serial Number ") + serial + QStringLiteral(" and Card Number ")
                                  + card + QStringLiteral(" is assigned to this order."),
                              MsgButtons::Information, QStringLiteral("Release back to Inventory:"));
        }
    }
    if (!chkActivated->isChecked()) { return true; }
    if (m_mode == orders::AssignmentMode::ReplaceSaved && !m_savedCard.trimmed().isEmpty()) {
        inventory::releaseUnits(db, {static_cast<qint16>(LocationNum()), OrderNum(), std::nullopt, m_savedCard});
    }
    // A line without numbers names no unit.
    if (serial.trimmed().isEmpty() && card.trimmed().isEmpty()) { return true; }
    const inventory::Assignment assignment = inventory::assignUnits(
        db, {static_cast<qint16>(LocationNum()), OrderNum(), serial, card}, QDate::currentDate());
    if (assignment.heldByOrder) {
        const orders::Prompt held = orders::unitHeldByOrder(orders::LineNumberBox::Card, *assignment.heldByOrder);
        throw SaveRefused(held.text, held.buttons, held.title);
    }
    return true;
}

void frmEquipmentAdd::cmdRelease_Click()
{
    guarded(QStringLiteral("frmEquipmentAdd.cmdRelease_Click"), [this] {
        if (cmdRelease->text() != kReleaseCaption) {
            for (const QCheckBox* paid : m_paidBoxes) {
                if (paid->isChecked()) {
                    MsgBox(QStringLiteral("Cannot Lock Fields, Commissions have been paid to this Receiver"),
                           MsgButtons::Information, QStringLiteral("Cannot Complete Request:"));
                    return;
                }
            }
            // Unlocked but still grey: the boxes were the stored line's.
            txtSerialNumber->setReadOnly(false);
            txtCardNumber->setReadOnly(false);
            chkActivated->setEnabled(true);
            return;
        }
        if (MsgBox(QStringLiteral("Do you want to Release ") + m_savedCard + QStringLiteral(" back to Inventory?"),
                   kYesNoQuestion, QStringLiteral("Release back to Inventory:"))
            != MsgAnswer::Yes) {
            return;
        }
        release();
    }, false);
}

bool frmEquipmentAdd::release()
{
    // The unit goes back with the line's save, in its transaction: a save that
    // fails leaves the unit assigned and the line activated.
    const bool wasActivated = chkActivated->isChecked();
    chkActivated->setChecked(false);
    m_releasing = true;
    const bool saved = saveRecord();
    m_releasing = false;
    if (!saved) { chkActivated->setChecked(wasActivated); }
    return saved;
}
