#include "orders/frmOrderNew.h"

#include "core/ComponentClasses.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/PromotionPicker.h"
#include "core/UnitAssignment.h"
#include "core/WaitCursor.h"
#include "core/WindowOpeners.h"
#include "core/SqlLiterals.h"
#include "core/clsData.h"
#include "core/controls/BoundBox.h"
#include "core/controls/BoundControls.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/controls/NumericEdit.h"
#include "core/controls/TimeEdit.h"
#include "core/entry/RowWriter.h"
#include "core/entry/SaveRefused.h"
#include "core/entry/clsDAOEntry.h"
#include "core/funcDAOResultset.h"
#include "core/controls/BoxEvents.h"
#include "orders/InvoicePrinting.h"
#include "core/controls/CardNumberBox.h"
#include "orders/OrderWindowLink.h"
#include "core/controls/modPhoneCheck.h"
#include "orders/rules/CustomerRowMap.h"
#include "orders/rules/DefaultSalesTax.h"
#include "orders/rules/ExistingOrderChecks.h"
#include "orders/rules/IncomeIn.h"
#include "orders/rules/InstallerCapacity.h"
#include "orders/rules/InstallerFilter.h"
#include "orders/rules/InstallerPayout.h"
#include "orders/rules/OrderLineQueries.h"
#include "orders/rules/OrderLines.h"
#include "orders/rules/OrderSavePlanner.h"
#include "orders/rules/OrderTotals.h"
#include "orders/rules/PaysFlagsPlanner.h"
#include "orders/rules/PromotionFieldMap.h"
#include "orders/rules/ReceiverLines.h"
#include "orders/rules/ServiceCallWording.h"
#include "platform/dao/Database.h"
#include "platform/dao/ListsTogether.h"
#include "platform/dao/Field.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Transaction.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QDate>
#include <QtCore/QIdentityProxyModel>
#include <QtCore/QScopeGuard>
#include <QtCore/QTime>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

using orders::RunningTotal;

namespace {

// Runs a step of the save that computes the income-in; another workstation's
// change or hold of the order refuses the save in words the person can act
// on, rather than in the engine's own.
void refusedWhenChangedElsewhere(long orderNum, const std::function<void()>& step)
{
    try {
        step();
    } catch (const AppError& e) {
        if (!orders::IncomeIn::changedElsewhere(e.number())) { throw; }
        const orders::Prompt refusal = orders::IncomeIn::changedElsewherePrompt(orderNum);
        throw SaveRefused(refusal.text, refusal.buttons, refusal.title);
    }
}

EntryWindow::Settings orderSettings()
{
    EntryWindow::Settings s;
    s.windowName = QStringLiteral("frmOrderNew");
    s.table = QStringLiteral("tblOrderHeader");
    // The three key columns of the header row; the row is found by location
    // and order number (rowSql).
    s.keys = {{QStringLiteral("LocationNum"), KeyKind::Long, {}, {}, false},
              {QStringLiteral("CustNum"), KeyKind::Long, {}, {}, false},
              {QStringLiteral("OrderNum"), KeyKind::Long}};
    s.recordKind = QStringLiteral("Order");
    s.promptOnClose = true;
    // Closing a new order the person typed into asks too: what was typed is
    // not thrown away without a word.
    s.promptOnCloseNew = true;
    return s;
}

const QString kCaption = QStringLiteral("Enter New Order");



// A list's flag column as the list holds it ("true" or "-1" is True; "false",
// "0" and empty text, a Null flag, are not).
bool listFlag(const QVariant& value)
{
    const QString text = value.toString().trimmed();
    if (text.compare(u"true", Qt::CaseInsensitive) == 0) { return true; }
    return !text.isEmpty() && vb::Val(text) != 0;
}

// A list's column as the list holds it, with empty text read as Null.
QVariant listValue(const QVariant& value)
{
    return value.toString().isEmpty() ? QVariant() : value;
}

// The grid's columns of tblOrderDetail, in the order shown.
const char* const kLineColumns[] = {"PrimaryReceiver", "ProductTypeCode", "ReceiverLineNumber", "ModelNumber",
                                    "SerialNumber", "CardNumber", "ReceiverNumber"};

QString lineCaption(const QString& field)
{
    static const QHash<QString, QString> fixed = {{QStringLiteral("primaryreceiver"), QStringLiteral("Pri-Rec")},
                                                  {QStringLiteral("producttypecode"), QStringLiteral("P/T Code")},
                                                  {QStringLiteral("receiverlinenumber"), QStringLiteral("Rec #")},
                                                  {QStringLiteral("modelnumber"), QStringLiteral("Model #")}};
    const QString key = field.toLower();
    if (const auto it = fixed.find(key); it != fixed.end()) { return *it; }
    // The equipment numbers take the captions of the location's provider.
    QString provider;
    QString plain;
    if (key == u"serialnumber") {
        provider = gclsData ? gclsData->SerialNumberCaption() : QString();
        plain = QStringLiteral("Serial Number");
    } else if (key == u"cardnumber") {
        provider = gclsData ? gclsData->CardNumberCaption() : QString();
        plain = QStringLiteral("Card Number");
    } else if (key == u"receivernumber") {
        provider = gclsData ? gclsData->ReceiverNumberCaption() : QString();
        plain = QStringLiteral("Receiver Number");
    }
    if (!provider.isEmpty()) { return provider; }
    return plain.isEmpty() ? field : plain;
}

// The order's lines under the grid's captions. The primary receiver's tick
// can be clicked: the click asks the window to choose (or clear) the line,
// as a double-click does.
class OrderLinesCaptions : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    std::function<void(int row)> primaryClicked;

    bool isPrimaryColumn(const QModelIndex& index) const
    {
        return index.isValid()
            && QIdentityProxyModel::headerData(index.column(), Qt::Horizontal, Qt::DisplayRole)
                   .toString()
                   .compare(QLatin1String("PrimaryReceiver"), Qt::CaseInsensitive)
            == 0;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = QIdentityProxyModel::flags(index);
        if (isPrimaryColumn(index)) { f |= Qt::ItemIsUserCheckable; }
        return f;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role == Qt::CheckStateRole && isPrimaryColumn(index)) {
            // The lines are written by the window, which shows them again.
            if (primaryClicked) { primaryClicked(index.row()); }
            return false;
        }
        return QIdentityProxyModel::setData(index, value, role);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        const QVariant name = QIdentityProxyModel::headerData(section, orientation, Qt::DisplayRole);
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) { return lineCaption(name.toString()); }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

    // A flag shows as a tick, not as the words true and false.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::CheckStateRole) {
            const QVariant value = QIdentityProxyModel::data(index, Qt::DisplayRole);
            if (value.typeId() == QMetaType::Bool) {
                if (role == Qt::DisplayRole) { return QVariant(); }
                return value.toBool() ? Qt::Checked : Qt::Unchecked;
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// Tabs of vsTab.
constexpr int kIncomeTab = 5;
constexpr int kPayoutTab = 6;

} // namespace

frmOrderNew::frmOrderNew(QWidget* parent) : EntryWindow(orderSettings(), parent)
{
    setWindowTitle(kCaption);

    txtLocationNum = textBox(body(), "LocationNum", "txtLocationNum");
    txtLocationNum->hide();
    dbPromotionTypeID = textBox(body(), "PromotionTypeID", "dbPromotionTypeID");
    dbPromotionTypeID->hide();
    lblOrderNum = named(new QLabel(QStringLiteral("Order Num:"), body()), "lblOrderNum");
    txtOrderNum = textBox(body(), "OrderNum", "txtOrderNum");
    txtOrderNum->setReadOnly(true);
    txtOrderNum->setFocusPolicy(Qt::NoFocus);
    txtOrderNum->setMaximumWidth(txtOrderNum->fontMetrics().horizontalAdvance(QStringLiteral("000000000000")));
    lblOrderNum->setBuddy(txtOrderNum);
    cmdPrint = orders::commandButton(body(), QStringLiteral("&Print"), "cmdPrint");
    // The caption stays "Enter New Order" whether the order is new or stored:
    // what it is stands here, at the top, and beside the caption.
    lblOrderState = named(new QLabel(body()), "lblOrderState");
    QFont stateFont = lblOrderState->font();
    stateFont.setBold(true);
    lblOrderState->setFont(stateFont);
    auto* top = new QHBoxLayout;
    top->addWidget(lblOrderNum);
    top->addWidget(txtOrderNum);
    top->addSpacing(12);
    top->addWidget(lblOrderState);
    top->addStretch(1);
    top->addWidget(cmdPrint);

    vsTab = named(new QTabWidget(body()), "vsTab");
    vsTab->addTab(new OrderCustomerPage(*this), QStringLiteral("Custo&mer Info"));
    vsTab->addTab(new OrderInfoPage(*this, m_amounts), QStringLiteral("Or&der Info"));
    vsTab->addTab(new OrderPaymentPage(*this, m_amounts), QStringLiteral("Pa&yment Info"));
    vsTab->addTab(new OrderInstallationPage(*this), QStringLiteral("&Installation Inf&o"));
    vsTab->addTab(new OrderNotesPage(*this), QStringLiteral("&Notes/Contract"));
    vsTab->addTab(new OrderIncomePage(*this, m_amounts), QStringLiteral("Income In"));
    vsTab->addTab(new OrderPayoutPage(*this, m_amounts), QStringLiteral("Payout"));
    showOrderLines();

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(vsTab, 1);

    connectEvents();
}

frmOrderNew::~frmOrderNew() = default;

qint32 frmOrderNew::LocationNum() const { return keyValue(QStringLiteral("LocationNum")).toInt(); }
void frmOrderNew::setLocationNum(qint32 location) { setKeyValue(QStringLiteral("LocationNum"), location); }
qint32 frmOrderNew::OrderNum() const { return keyValue(QStringLiteral("OrderNum")).toInt(); }
void frmOrderNew::setOrderNum(qint32 order) { setKeyValue(QStringLiteral("OrderNum"), order); }

NumericEdit* frmOrderNew::amountBox(const QString& column) const { return m_amounts.value(column.toLower()); }

Currency frmOrderNew::amountOf(const QString& column) const
{
    const NumericEdit* box = amountBox(column);
    if (!box) { return Currency(); }
    return Currency::parse(box->text().trimmed()).value_or(Currency());
}

QAbstractItemModel* frmOrderNew::orderLines() const { return m_linesShown; }

void frmOrderNew::showOrderLines()
{
    m_lines = new dao::RecordsetModel(this);
    auto* captions = new OrderLinesCaptions(this);
    captions->setSourceModel(m_lines);
    captions->primaryClicked = [this](int row) {
        // The tick acts on its own line, which becomes the grid's current one
        // (the lines read again after a change leave the grid without one).
        dbGridOrderDetail->setCurrentIndex(
            m_linesShown->index(row, dbGridOrderDetail->horizontalHeader()->logicalIndex(0)));
        changeLines("dbGridOrderDetail_DblClick",
                    [row](orders::ReceiverLines& lines) { return lines.doubleClick(0, row); });
    };
    m_linesShown = captions;
    dbGridOrderDetail->setModel(captions);
}

void frmOrderNew::cmdPrint_Click()
{
    // The order as stored: its keys from the boxes, the window not saved first.
    WaitCursor wait;
    guarded(QStringLiteral("OkButton_Click"), [this] {
        orders::printOrderPapers({txtLocationNum->text(), txtOrderNum->text(), cboProgrammingProviderID->Value(),
                                  txtCustNum->text(), dbPromotionTypeID->text()});
    }, false);
}

void frmOrderNew::connectRunningTotals()
{
    for (auto it = m_amounts.cbegin(); it != m_amounts.cend(); ++it) {
        const RunningTotal total = orders::OrderTotals::recomputedBy(it.key());
        if (total == RunningTotal::None) { continue; }
        connect(it.value(), &NumericEdit::valueChanged, this,
                [this, total] { guarded(QStringLiteral("RunningTotal_Change"), [this, total] { recalc(total); }, false); });
    }
}

void frmOrderNew::connectEvents()
{
    connectRunningTotals();

    // The tax group's rate.
    connect(cboTaxGroupCode, &GridCombo::closeUp, this, [this] { guarded(QStringLiteral("cboTaxGroupCode_CloseUp"), [this] { taxGroupChosen(); }, false); });
    BoxEvents::onKeyRelease(cboTaxGroupCode, [this] { guarded(QStringLiteral("cboTaxGroupCode_KeyPress"), [this] { taxGroupChosen(); }, false); });

    // The credit-card frame.
    connect(cboPaymentType, &GridCombo::closeUp, this, &frmOrderNew::showCreditCardFrame);
    BoxEvents::onKeyRelease(cboPaymentType, [this] { showCreditCardFrame(); });
    connect(chkCreditCardRequired, &QCheckBox::stateChanged, this, &frmOrderNew::showCreditCardFrame);

    BoxEvents::onChosen(chkSameAsBillTo, [this] {
        guarded(QStringLiteral("chkSameAsBillTo_Click"), [this] { sameAsBillTo(); }, false);
    });

    // Phone boxes.
    const QString phoneKeys = QStringLiteral("()-. xX/0123456789");
    for (QLineEdit* phone : {txtHomePhone, txtWorkPhoneNumber, txtAltPhone}) {
        BoxEvents::restrictKeys(phone, phoneKeys);
        BoxEvents::onLeave(phone, [phone] {
            if (!phone->text().trimmed().isEmpty()) { checkPhoneNumber(phone, gsDefaultAreaCode, false); }
        });
        BoxEvents::onDoubleClick(phone, [phone] {
            if (!phone->text().trimmed().isEmpty()) { checkPhoneNumber(phone, gsDefaultAreaCode, true); }
        });
    }

    // Address and zip codes.
    BoxEvents::onLeave(txtAddr1, [this] { txtZip->setFocus(Qt::TabFocusReason); });
    const QString zipKeys = QStringLiteral("-.0123456789");
    BoxEvents::restrictKeys(txtZip, zipKeys);
    BoxEvents::restrictKeys(txtShipZipCode, zipKeys);
    BoxEvents::onEnter(txtZip, [this] {
        if (txtZip->text().trimmed().size() == 5) { guarded(QStringLiteral("txtZip_KeyPress"), [this] { LookupBillToZip(); }, false); }
    });
    BoxEvents::onEnter(txtShipZipCode, [this] {
        if (txtShipZipCode->text().trimmed().size() == 5) {
            guarded(QStringLiteral("txtShipZipCode_KeyPress"), [this] { LookupShipToZip(); }, false);
        }
    });
    BoxEvents::onLeave(txtZip, [this] {
        // An empty box is no zip to look up: the person may fill in the city by hand.
        if (PushedButton() == 0 && !m_billToZipFound && !txtZip->text().trimmed().isEmpty()) {
            guarded(QStringLiteral("txtZip_LostFocus"), [this] { LookupBillToZip(); }, false);
        }
    });

    // The counties and installers of the state chosen.
    connect(cboState, &GridCombo::closeUp, this, [this] { guarded(QStringLiteral("cboState_CloseUp"), [this] { LoadCountiesAndInstallers(); }, false); });
    BoxEvents::onKeyRelease(cboState, [this] { guarded(QStringLiteral("cboState_KeyPress"), [this] { LoadCountiesAndInstallers(); }, false); });

    // The installer's day.
    const auto capacity = [this] { guarded(QStringLiteral("cboInstaller_CloseUp"), [this] { CheckInstallerCapacity(); }, false); };
    connect(cboInstaller, &GridCombo::closeUp, this, capacity);
    BoxEvents::onKeyRelease(cboInstaller, capacity);
    connect(datInitialInstallationDate, &DateCombo::closeUp, this, capacity);
    BoxEvents::onKeyRelease(datInitialInstallationDate->lineEdit(), [this, capacity] {
        if (!datInitialInstallationDate->isNull() && !datInitialInstallationDate->hasInvalidText()) { capacity(); }
    });

    // Lists whose value comes from the promotion, and the status chosen with the mouse.
    BoxEvents::fixList(cboProgrammingProviderID);
    BoxEvents::fixList(cboTaxCode);
    BoxEvents::discardTyping(cboOrderStatus);

    // Calculated and paid flags are set by their calculations, not by the keyboard.
    const auto moveTo = [this](QPushButton* target) {
        (target->isEnabled() ? static_cast<QWidget*>(target) : cmdClose())->setFocus(Qt::OtherFocusReason);
    };
    BoxEvents::onFocusIn(chkIncomeCommissionsCalculated, [this, moveTo] { moveTo(cmdCalcIncomeIn); });
    BoxEvents::onFocusIn(chkPayoutInstallationCalculated, [this, moveTo] { moveTo(cmdCalculatePayoutInstaller); });
    for (QCheckBox* paid : {chkPayoutInstallerPaid, chkPayoutSalesRepPaid}) {
        connect(paid, &QCheckBox::clicked, this, [this] { cmdClose()->setFocus(Qt::OtherFocusReason); });
    }

    connect(cmdPrint, &QPushButton::clicked, this, &frmOrderNew::cmdPrint_Click);
    connect(cmdPromotionSelection, &QPushButton::clicked, this, &frmOrderNew::cmdPromotionSelection_Click);
    connect(cmdAddEquipment, &QPushButton::clicked, this, &frmOrderNew::cmdEquipmentAdd_Click);
    connect(cmdEditEquipment, &QPushButton::clicked, this, &frmOrderNew::cmdEquipmentEdit_Click);
    connect(cmdRemoveEquipment, &QPushButton::clicked, this, &frmOrderNew::cmdEquipmentRemove_Click);
    connect(cmdMoveUp, &QPushButton::clicked, this, [this] {
        changeLines("cmdUp_Click", [this](orders::ReceiverLines& lines) { return lines.moveUp(currentLine()); });
    });
    connect(cmdMoveDown, &QPushButton::clicked, this, [this] {
        changeLines("cmdDown_Click", [this](orders::ReceiverLines& lines) { return lines.moveDown(currentLine()); });
    });
    connect(dbGridOrderDetail, &QTableView::doubleClicked, this, [this](const QModelIndex& cell) {
        // The "Pri-Rec" tick took the double-click's first click already: a
        // second change would put the line back as it was.
        if (m_lines->headerData(cell.column(), Qt::Horizontal).toString().compare(QLatin1String(kLineColumns[0]),
                                                                                  Qt::CaseInsensitive)
            == 0) {
            return;
        }
        // A double-click on a data cell (hit-test code 0).
        changeLines("dbGridOrderDetail_DblClick",
                    [this](orders::ReceiverLines& lines) { return lines.doubleClick(0, currentLine()); });
    });
    connect(cmdViewContracts, &QPushButton::clicked, this, &frmOrderNew::cmdViewContracts_Click);
    connect(cmdCalcIncomeIn, &QPushButton::clicked, this, &frmOrderNew::cmdCalcIncomeIn_Click);
    connect(cmdCalculatePayoutInstaller, &QPushButton::clicked, this, &frmOrderNew::cmdCalcPayoutInstallation_Click);

    // Save: the order window's own click handler instead of the template's.
    disconnect(cmdNew(), nullptr, this, nullptr);
    connect(cmdNew(), &QPushButton::clicked, this, &frmOrderNew::cmdSave_Click);
}

std::shared_ptr<dao::Database> frmOrderNew::systemDatabase() const
{
    if (m_system) { return m_system; }
    return gclsData ? gclsData->dbSystem() : nullptr;
}

QString frmOrderNew::rowSql() const
{
    return QStringLiteral("SELECT * FROM tblOrderHeader WHERE LocationNum = :location AND OrderNum = :order");
}

QVariantMap frmOrderNew::rowParameters() const
{
    return {{QStringLiteral("location"), LocationNum()}, {QStringLiteral("order"), OrderNum()}};
}

void frmOrderNew::showCardNumbers()
{
    const CardNumberBox::Shown numbers = CardNumberBox::shownToUser();
    for (CardNumberBox* box : {txtCreditCardNumber, txtSocialSecurityNumber, txtDriversLicenseNumber}) {
        box->setShown(numbers);
    }
}

void frmOrderNew::Load()
{
    if (m_loaded) { return; }
    m_loaded = true;
    lblDirectionsComments->setText(QStringLiteral("Directions &&") + QChar(10) + QStringLiteral("Comments:"));
    vsTab->setTabEnabled(kIncomeTab, gbIncomePayout);
    vsTab->setTabEnabled(kPayoutTab, gbIncomePayout);
    showCardNumbers();
    // A failure ends the load where it happened: the lists after it stay empty.
    guarded(QStringLiteral("frmOrderNew.Form_Load"), [this] {
        orders::ensureOrderIndexes(*database());
        fillLists(true);
    }, false);
}

void frmOrderNew::fillLists(bool loading)
{
    const std::shared_ptr<dao::Database> db = database();
    // Each list and the statement it is filled from, in the order they are filled.
    QList<std::pair<GridCombo*, QString>> lists;
    lists.append({cboOrderStatus, QStringLiteral("SELECT OrderStatusID, Description FROM [tlkpOrderStatusCodes]")});
    lists.append({cboDepartment, QStringLiteral("SELECT DepartmentID, Description FROM [tlkpDepartments]")});
    lists.append({cboSalesmanCode, QStringLiteral("SELECT SALESMANCODE, SALESMANFULLNAME FROM [tlkpSalesman] "
                                                  "WHERE [ACTIVE] = TRUE ORDER BY SALESMANFULLNAME")});
    lists.append({cboAdTracker, QStringLiteral("SELECT ADTRACKERID, ADTRACKERDESCRIPTION, SaleType FROM [tlkpAdTracker] "
                                               "ORDER BY [ADTRACKERDESCRIPTION]")});
    lists.append({cboTimeSlot, QStringLiteral("SELECT InstallTimeID, InstallDesc FROM [tlkpInstallTime] "
                                              "ORDER BY [InstallTimeID]")});
    // The installers follow the order's zip code once it is known (LoadCountiesAndInstallers).
    if (loading) {
        lists.append({cboInstaller, QStringLiteral("SELECT InstallerID, Installer FROM [tlkpInstaller] WHERE [ACTIVE] = TRUE "
                                                   "ORDER BY [Installer]")});
    }
    const QString states = QStringLiteral("SELECT StateCode, Name FROM [tlkpState] ORDER BY [Name]");
    if (loading) {
        lists.append({cboState, states});
        const bool shipTo = m_useShipTo.value_or(gclsData && gclsData->UseShipToAddress());
        vseTabShippingInfo->setTabEnabled(1, shipTo);
        if (shipTo) { lists.append({cboShipStateCode, states}); }
        lists.append({cboDLStateCode, states});
    }
    lists.append({cboDwellingType, QStringLiteral("SELECT TypeofDwellingID, Description FROM [tlkpTypeOfDwelling] "
                                                  "ORDER BY [Description]")});
    lists.append({cboProgrammingProviderID, QStringLiteral("SELECT ProgrammingProviderID, ProgrammingProviderDescription "
                                                           "FROM [tlkpProgrammingProviders] "
                                                           "ORDER BY [ProgrammingProviderDescription]")});
    lists.append({cboPaymentType, QStringLiteral("SELECT PaymentTypeID, Description, CreditCardValidation "
                                                 "FROM [tlkpPymtType] ORDER BY [Description]")});
    lists.append({cboCCType, QStringLiteral("SELECT CCTypeID, Description FROM [tlkpCreditCardType] ORDER BY [Description]")});
    lists.append({cboInstallationCode, QStringLiteral("SELECT InstallationCode, Description FROM [tlkpInstallCode] "
                                                      "ORDER BY [Description]")});
    lists.append({cboTaxGroupCode, QStringLiteral("SELECT TaxGroupCode, Description, TotalTaxRate FROM [tlkpTaxGroup]")});
    lists.append({cboTaxCode, QStringLiteral("SELECT TaxCode, Description, Taxable FROM [tlkpTaxCodes]")});

    // On the shop's server the lists come in one wait for its answer; each
    // is still opened (and fails, where it does) in its turn.
    QStringList statements;
    for (const auto& list : std::as_const(lists)) { statements.append(list.second); }
    const dao::ListsTogether together(db, statements);
    for (const auto& [list, sql] : std::as_const(lists)) {
        auto rs = db->OpenRecordset(sql, dao::dbOpenSnapshot);
        // Filled again, a list keeps its value and whether it can be used.
        const bool enabled = list->isEnabled();
        funcDAOResultset::FillListFromRecordset(list, *rs, false);
        if (!loading) { list->setEnabled(enabled); }
    }
}

void frmOrderNew::keepFormerSalesRep(const QVariant& rep)
{
    orders::keepFormerSalesRep(*cboSalesmanCode, *database(), rep);
}

void frmOrderNew::Display()
{
    {
        // The hourglass from the load to the end of PostLoad, whichever way it ends.
        const WaitCursor hourglass;
        Load();
        EntryWindow::Display();
    }
    showOrderState();
}

void frmOrderNew::showOrderState()
{
    if (PushedButton() == 0) {
        lblOrderState->setText(QStringLiteral("New order, not saved yet"));
        setWindowTitle(kCaption);
        return;
    }
    const QString order = txtOrderNum->text().trimmed();
    lblOrderState->setText(QStringLiteral("Saved order ") + order);
    setWindowTitle(kCaption + QStringLiteral(" - Order ") + order + QStringLiteral(", saved"));
}

bool frmOrderNew::PostLoad(std::shared_ptr<dao::Recordset>& rsIn)
{
    const bool stored = PushedButton() == 1;
    if (stored) {
        // The key columns; a key that names no row has no order to edit.
        if (!EntryWindow::PostLoad(rsIn)) { return false; }
        // A security code stored by an earlier program is emptied by the
        // order's next save; the column itself stays for the files that have it.
        entry().AddColumn(QStringLiteral("CCSecurityCode"), rsIn->Fields(QStringLiteral("CCSecurityCode")).Value(),
                          dao::dbText, false, false);
        entry().UpdateColumn(QStringLiteral("CCSecurityCode"), QVariant());
        if (!m_showingSaved || !areaListsCurrent()) { LoadCountiesAndInstallers(); }
        cboCounty->setValue(rsIn->Fields(QStringLiteral("CountyID")).Value());
    } else {
        cboOrderStatus->setValue(0);
        // A new order's amounts start at 0.00, not empty.
        for (NumericEdit* box : std::as_const(m_amounts)) {
            if (box->text().trimmed().isEmpty()) { box->setValue(0); }
        }
    }
    if (txtEnteredBy->text().trimmed().isEmpty()) { txtEnteredBy->setText(gsUserID); }
    if (datCallDate->isNull()) { datCallDate->setDate(QDate::currentDate()); }
    if (!txtCallTime->time()) { txtCallTime->setText(QTime::currentTime().toString(QStringLiteral("h:mm AP"))); }
    SetServiceCallWording();
    if (stored) { ApplyDefaultSalesTax(); }
    // An order paid by card shows its card fields from the start.
    showCreditCardFrame();
    openOrderLines();
    if (cboState->Value().toString().trimmed().isEmpty()) {
        cboState->setValue(m_currentState.trimmed().isEmpty() ? gsDefaultStateCode : m_currentState);
        LoadCountiesAndInstallers();
    }
    if (stored) {
        // The list holds the active installers; the order's own is added when
        // it is no longer active, as its sales rep is.
        const std::shared_ptr<dao::Database> db = database();
        keepFormerSalesRep(rsIn->Fields(QStringLiteral("SalesmanCode")).Value());
        const QVariant installer = rsIn->Fields(QStringLiteral("InstallerID")).Value();
        if (cboInstaller->selectedRow() < 0 && vb::Val(vb::CStr(vb::Nz(installer, 0))) > 0) {
            auto rs = db->OpenRecordset(
                QStringLiteral("SELECT InstallerID, Installer FROM [tlkpInstaller] WHERE [InstallerID] = :installer"),
                dao::dbOpenSnapshot, 0, {{QStringLiteral("installer"), installer}});
            if (!rs->EOF_()) {
                const QVariant id = rs->Fields(QStringLiteral("InstallerID")).Value();
                funcDAOResultset::FillListFromRecordset(cboInstaller, *rs, false, std::nullopt, true);
                cboInstaller->setValue(id);
            }
        }
    }
    return true;
}

bool frmOrderNew::PreSave()
{
    m_customerWrite = CustomerWrite::None;
    m_incomeInReceivers.reset();
    using orders::OrderSavePlanner;
    switch (OrderSavePlanner::preSaveBranch(txtPromoID->text(), entry().AddMode(), CustomerType())) {
    case OrderSavePlanner::Branch::RefuseNoPromotion: {
        const orders::Prompt refusal = OrderSavePlanner::noPromotionPrompt();
        MsgBox(refusal.text, refusal.buttons, refusal.title);
        return false;
    }
    case OrderSavePlanner::Branch::NewCustomer:
        if (!newCustomerComplete()) { return false; }
        m_customerWrite = CustomerWrite::Insert;
        return true;
    case OrderSavePlanner::Branch::ExistingCustomer:
        m_customerWrite = CustomerWrite::Update;
        return true;
    case OrderSavePlanner::Branch::ExistingOrder:
        return existingOrderChecks();
    }
    return false;
}

bool frmOrderNew::newCustomerComplete()
{
    for (const QString& name : orders::OrderSavePlanner::requiredCustomerControls()) {
        QWidget* control = namedControl(name);
        if (!control || entry().PreSaveValue(control)) { continue; }
        vsTab->setCurrentIndex(0);
        control->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

bool frmOrderNew::existingOrderChecks()
{
    orders::ExistingOrderFacts facts;
    facts.paymentTypeNeedsCard = listFlag(cboPaymentType->Columns(2).Value);
    facts.creditCardRequired = chkCreditCardRequired->isChecked();
    facts.creditCardType = vb::CStr(vb::Nz(cboCCType->Value(), QString()));
    facts.nameOnCard = txtNameonCreditCard->text();
    facts.creditCardNumber = txtCreditCardNumber->Text();
    facts.expirationDate = txtCCExpirationDate->text();
    facts.claimCodeRequired = chkClaimCodeRequired->isChecked();
    facts.claimId = txtClaimIDNum->text();
    facts.promotion = orders::promotionKindOf(dbPromotionTypeID->text());
    facts.commissionPaying = chkCommissionPayingOrder->isChecked();
    facts.installationCompleted = chkInstallationCompleted->isChecked();
    facts.activationCompleted = chkActivationCompleted->isChecked();
    facts.installationCode = vb::CStr(vb::Nz(cboInstallationCode->Value(), QString()));
    facts.installer = vb::CStr(vb::Nz(cboInstaller->Value(), QString()));
    facts.hasInstallationDate = !datInstallationDate->isNull();
    facts.hasActivationDate = !datActivationDate->isNull();
    facts.receivers = qRound64(vb::Val(txtReceivers->text()));
    facts.matchOnID = gclsData ? gclsData->MatchOnID() : 0;
    facts.incomeInCalculated = chkIncomeCommissionsCalculated->isChecked();

    const std::shared_ptr<dao::Database> db = database();
    const long location = LocationNum();
    const long order = OrderNum();
    const int matchOnID = facts.matchOnID;
    orders::ExistingOrderChecks checks(
        facts, {[db, location, order] { return orders::CountReceivers(*db, location, order); },
                [db, location, order, matchOnID] { return orders::AllLinesHaveNumbers(*db, location, order, matchOnID); }});
    for (;;) {
        switch (checks.next()) {
        case orders::ExistingOrderChecks::Step::Ask:
            checks.answer(MsgBox(checks.prompt().text, checks.prompt().buttons, checks.prompt().title));
            break;
        case orders::ExistingOrderChecks::Step::Refuse:
            MsgBox(checks.prompt().text, checks.prompt().buttons, checks.prompt().title);
            return false;
        case orders::ExistingOrderChecks::Step::Cancel:
            return false;
        case orders::ExistingOrderChecks::Step::ComputeIncomeIn:
            // Computed with the header, from the values this save writes.
            m_incomeInReceivers = checks.receivers();
            break;
        case orders::ExistingOrderChecks::Step::Save:
            if (m_incomeInRequested) { m_incomeInReceivers = m_incomeInRequested; }
            return true;
        }
    }
}

QWidget* frmOrderNew::namedControl(const QString& name) const
{
    // The customer's boxes are read by name at every save: the window's
    // controls are named once, in one walk, rather than searched one by one.
    auto known = m_namedControls.constFind(name);
    if (known != m_namedControls.constEnd() && *known) { return *known; }
    m_namedControls.clear();
    const QList<QWidget*> controls = findChildren<QWidget*>();
    for (QWidget* control : controls) {
        const QString controlName = control->objectName();
        if (!controlName.isEmpty() && !m_namedControls.contains(controlName)) {
            m_namedControls.insert(controlName, control);
        }
    }
    return m_namedControls.value(name);
}

QVariant frmOrderNew::customerValue(const char* control) const
{
    const QWidget* box = namedControl(QLatin1String(control));
    if (!box) { throw AppError(91, objectName(), QStringLiteral("No control ") + QLatin1String(control)); }
    // A list gives the code it stores; every other box what it shows.
    if (const auto* list = qobject_cast<const GridCombo*>(box)) { return list->Value(); }
    return BoundControls::defaultValue(box);
}

void frmOrderNew::CheckBeforeWrite()
{
    dao::Database& db = *database();
    if (m_incomeInReceivers) {
        // The income-in is computed from the order as the person sees it: its
        // header is this save's from here on (another workstation's write of
        // it waits for the save), and must still be the one the window showed.
        refusedWhenChangedElsewhere(OrderNum(), [&] {
            db.OpenRecordset(QStringLiteral("SELECT OrderNum FROM tblOrderHeader WHERE LocationNum = :location "
                                            "AND OrderNum = :order"),
                             dao::dbOpenSnapshot, dao::dbLockRows,
                             {{QStringLiteral("location"), LocationNum()}, {QStringLiteral("order"), OrderNum()}});
            RowWriter::checkRowUnchanged(db, entry().TableName(), entry().columns(), entry().shownRow());
        });
    }
    // Each counter's row stays locked from its draw to the commit, and every
    // workstation's new order draws from the same two: the customer number is
    // drawn right before the customer's row, the order number last, right
    // before the header that is the save's last row. A save that fails gives
    // both back with its transaction.
    if (m_drawCustNum) {
        setKeyValue(QStringLiteral("CustNum"),
                    static_cast<qint32>(GetNextID(db, QStringLiteral("tblUniqueID"), QStringLiteral("CustNum"))));
        BoundControls::setDefaultValue(keyBox(QStringLiteral("CustNum")), keyValue(QStringLiteral("CustNum")));
        entry().UpdateColumn(QStringLiteral("CustNum"), keyValue(QStringLiteral("CustNum")));
    }
    const auto valueOf = [this](const orders::CustomerColumn& column) { return customerValue(column.control); };
    const long workstation = orders::workstationLocation();
    switch (m_customerWrite) {
    case CustomerWrite::Insert: orders::CustomerRowMap::insertCustomer(db, valueOf, workstation); break;
    case CustomerWrite::Update: orders::CustomerRowMap::updateCustomer(db, valueOf, workstation); break;
    case CustomerWrite::None: break;
    }
    if (m_drawOrderNum) {
        setOrderNum(static_cast<qint32>(GetNextID(db, QStringLiteral("tblUniqueID"), QStringLiteral("OrderNum"))));
        BoundControls::setDefaultValue(keyBox(QStringLiteral("OrderNum")), OrderNum());
        entry().UpdateColumn(QStringLiteral("OrderNum"), keyValue(QStringLiteral("OrderNum")));
    }
}

bool frmOrderNew::WriteWithRow()
{
    dao::Database& db = *database();
    if (m_promotionChosen) {
        // The stored lines take the pays flags of the promotion saved with them.
        if (const auto pays = orders::readPromotionPays(db, static_cast<long>(vb::Val(txtPromoID->text())))) {
            const QList<orders::OrderLine> lines = orders::PaysFlagsPlanner::forChosenPromotion(
                *pays, orders::readOrderLines(db, LocationNum(), OrderNum()));
            orders::writeOrderLines(db, LocationNum(), OrderNum(), lines);
        }
    }
    if (m_incomeInReceivers) {
        refusedWhenChangedElsewhere(OrderNum(), [&] {
            orders::IncomeIn::compute(db, LocationNum(), OrderNum(), *m_incomeInReceivers);
            db.Execute(
                QStringLiteral("UPDATE [tblOrderHeader] SET [IncomeCommissionsCalculated] = True "
                               "WHERE [LocationNum] = :location AND [OrderNum] = :order"),
                {{QStringLiteral("location"), LocationNum()}, {QStringLiteral("order"), OrderNum()}});
        });
    }
    return true;
}

bool frmOrderNew::PostSave()
{
    m_promotionChosen = false;
    m_showingSaved = true;
    const auto shown = qScopeGuard([this] { m_showingSaved = false; });
    return EntryWindow::PostSave();
}

void frmOrderNew::cmdPromotionSelection_Click()
{
    guarded(QStringLiteral("cmdPromotionSelection_Click"), [this] {
        if (cboSalesmanCode->currentText().trimmed().isEmpty()) {
            QString text = QStringLiteral("A Sales Rep Must be Selected Before Selecting a Promotion");
            // A new shop's list is empty: where its sales reps are made.
            if (cboSalesmanCode->Rows() == 0) {
                text += QStringLiteral("\n\nThis location has no sales rep yet: sales reps are made in "
                                       "Accounting > Sales Rep Listing (or from File > Setup CheckList).");
            }
            MsgBox(text, MsgButtons::Information, QStringLiteral("Sales Rep Required:"));
            return;
        }
        PromotionPickerInputs inputs;
        inputs.SALESMANCODE = vb::CStr(vb::Nz(cboSalesmanCode->Value(), QString()));
        const QString installer = vb::Trim(vb::CStr(vb::Nz(cboInstaller->Value(), QString())));
        inputs.InstallerID = installer.isEmpty() ? 0 : static_cast<qint16>(vb::Val(installer));
        const QString saleType = vb::Trim(vb::CStr(vb::Nz(listValue(cboAdTracker->Columns(2).Value), QString())));
        inputs.SaleType = saleType.isEmpty() ? 1 : static_cast<qint16>(vb::Val(saleType));
        const std::optional<PromotionChoice> choice = promotionPicker::choosePromotion(inputs, database());
        if (!choice) { return; }
        for (const orders::PromotionField& field : orders::PromotionFieldMap::fields()) {
            const QVariant value = choice->value(QLatin1String(field.member));
            if (field.kind == orders::BoxKind::Amount) {
                amountBox(QLatin1String(field.column))->setValue(value);
                continue;
            }
            QWidget* box = findChild<QWidget*>(QLatin1String(field.control));
            if (auto* list = qobject_cast<GridCombo*>(box)) {
                list->setValue(value);
                if (list == cboTaxCode) { ApplyDefaultSalesTax(); }
            } else if (auto* flag = qobject_cast<QCheckBox*>(box)) {
                flag->setChecked(value.toBool());
            } else if (auto* text = qobject_cast<QLineEdit*>(box)) {
                text->setText(value.toString());
            } else {
                throw AppError(91, objectName(), QStringLiteral("No control ") + QLatin1String(field.control));
            }
        }
        SetServiceCallWording();
        // A stored order's lines take the promotion's pays flags with the save.
        if (PushedButton() == 1) { m_promotionChosen = true; }
    }, false);
}

void frmOrderNew::cmdCalcIncomeIn_Click()
{
    guarded(QStringLiteral("cmdCalcIncomeIn_Click"), [this] {
        // An order never saved has no stored rows to compute into.
        if (PushedButton() == 0 || entry().AddMode()) { return; }
        const qint64 receivers = qRound64(vb::Val(txtReceivers->text()));
        const long lines = orders::CountReceivers(*database(), LocationNum(), OrderNum());
        switch (orders::IncomeIn::command(receivers, lines, chkIncomeCommissionsCalculated->isChecked())) {
        case orders::IncomeIn::Command::RefuseReceiverCount: {
            const orders::Prompt refusal = orders::receiverCountMismatch();
            MsgBox(refusal.text, refusal.buttons, refusal.title);
            return;
        }
        case orders::IncomeIn::Command::AskRecalculate: {
            const orders::Prompt question = orders::IncomeIn::recalculateQuestion();
            if (MsgBox(question.text, question.buttons, question.title) != MsgAnswer::Yes) { return; }
            break;
        }
        case orders::IncomeIn::Command::Calculate: break;
        }
        // The amounts are computed and marked with the order's save, from the
        // values it writes; a refused save computes nothing and keeps the edits.
        m_incomeInRequested = receivers;
        const auto done = qScopeGuard([this] { m_incomeInRequested.reset(); });
        saveRecord();
    }, false);
}

void frmOrderNew::cmdCalcPayoutInstallation_Click()
{
    guarded(QStringLiteral("cmdCalcPayoutInstallation_Click"), [this] {
        using orders::InstallerPayout;
        const orders::PromotionKind kind = orders::promotionKindOf(dbPromotionTypeID->text());
        const qint64 receivers = qRound64(vb::Val(txtReceivers->text()));
        const auto countReceivers = [this] { return orders::CountReceivers(*database(), LocationNum(), OrderNum()); };
        switch (InstallerPayout::command(kind, receivers, countReceivers, chkPayoutInstallationCalculated->isChecked())) {
        case InstallerPayout::Command::Nothing: return;
        case InstallerPayout::Command::RefuseReceiverCount: {
            const orders::Prompt refusal = orders::receiverCountMismatch();
            MsgBox(refusal.text, refusal.buttons, refusal.title);
            return;
        }
        case InstallerPayout::Command::AskRecalculate: {
            const orders::Prompt question = InstallerPayout::recalculateQuestion();
            if (MsgBox(question.text, question.buttons, question.title) != MsgAnswer::Yes) { return; }
            break;
        }
        case InstallerPayout::Command::Calculate: break;
        }
        const auto slotsOf = [this](const QString& prefix) {
            return orders::InstallerSlots{amountOf(prefix + QStringLiteral("Primary")),
                                          amountOf(prefix + QStringLiteral("Secondary")),
                                          amountOf(prefix + QStringLiteral("Third")),
                                          amountOf(prefix + QStringLiteral("Fourth")),
                                          amountOf(prefix + QStringLiteral("Additional"))};
        };
        const orders::InstallerSlots paid = InstallerPayout::calculate(
            kind, receivers, slotsOf(QStringLiteral("PayoutInstallationPossible")),
            slotsOf(QStringLiteral("PayoutInstallation")));
        const std::pair<const char*, Currency> actual[] = {{"Primary", paid.primary},
                                                            {"Secondary", paid.secondary},
                                                            {"Third", paid.third},
                                                            {"Fourth", paid.fourth},
                                                            {"Additional", paid.additional}};
        for (const auto& [slot, value] : actual) {
            amountBox(QStringLiteral("PayoutInstallation") + QLatin1String(slot))->setValue(QVariant::fromValue(value));
        }
        chkPayoutInstallationCalculated->setChecked(true);
        RecalcInstallerPayoutTotal();
    }, false);
}

int frmOrderNew::currentLine() const { return dbGridOrderDetail->currentIndex().row(); }

bool frmOrderNew::providerChosen() const
{
    // A new header's provider column holds 0, which the list shows as no provider.
    const QVariant provider = cboProgrammingProviderID->Value();
    if (!vb::IsNull(provider) && vb::Val(vb::CStr(provider)) != 0) { return true; }
    MsgBox(QStringLiteral("Please Select Promotion First"), MsgButtons::Information, QStringLiteral("Option Required:"));
    return false;
}

void frmOrderNew::openEquipmentLine(const QVariantMap& properties)
{
    QVariantMap all = properties;
    all.insert(QStringLiteral("ProgrammingProviderID"), static_cast<qint32>(vb::CLng(cboProgrammingProviderID->Value())));
    // The line window works on this window's database when it was given one.
    openEntryWindow(orders::kEquipmentLineWindow, all, database());
}

void frmOrderNew::cmdEquipmentAdd_Click()
{
    guarded(QStringLiteral("cmdEquipmentAdd_Click"), [this] {
        if (!(vb::Val(txtOrderNum->text()) > 0)) {
            MsgBox(QStringLiteral("Please Save Order First"), MsgButtons::Information, QStringLiteral("Option Required:"));
            return;
        }
        if (!providerChosen()) { return; }
        openEquipmentLine({{QStringLiteral("LocationNum"), static_cast<qint32>(vb::Val(txtLocationNum->text()))},
                           {QStringLiteral("CustNum"), static_cast<qint32>(vb::Val(txtCustNum->text()))},
                           {QStringLiteral("OrderNum"), static_cast<qint32>(vb::Val(txtOrderNum->text()))},
                           {QStringLiteral("PromoID"), static_cast<qint32>(vb::CLng(vb::Val(txtPromoID->text())))},
                           {QStringLiteral("PushedButton"), 0}});
    }, false);
}

void frmOrderNew::cmdEquipmentEdit_Click()
{
    guarded(QStringLiteral("cmdEquipmentEdit_Click"), [this] {
        if (!providerChosen()) { return; }
        const QList<orders::OrderLine> lines = orders::readOrderLines(*database(), LocationNum(), OrderNum());
        if (lines.isEmpty()) { return; }
        const int current = currentLine();
        const orders::OrderLine& line = lines.at(current >= 0 && current < lines.size() ? current : 0);
        openEquipmentLine({{QStringLiteral("LocationNum"), LocationNum()},
                           {QStringLiteral("CustNum"), static_cast<qint32>(vb::CLng(line.custNum))},
                           {QStringLiteral("OrderNum"), OrderNum()},
                           {QStringLiteral("OrderLineItem"), static_cast<qint32>(line.orderLineItem)},
                           {QStringLiteral("PushedButton"), 1}});
    }, false);
}

void frmOrderNew::cmdEquipmentRemove_Click()
{
    if (currentLine() < 0) { return; }
    const orders::Prompt question = orders::ReceiverLines::removeQuestion();
    if (MsgBox(question.text, question.buttons, question.title) != MsgAnswer::Yes) { return; }
    changeLines("cmdEquipmentRemove_Click",
                [this](orders::ReceiverLines& lines) { return lines.remove(currentLine()); });
}

void frmOrderNew::cmdViewContracts_Click()
{
    guarded(QStringLiteral("cmdViewContracts_Click"), [this] {
        std::unique_ptr<QObject> viewer = componentClasses().createObject(orders::kDocumentViewerClass);
        const qint32 order = static_cast<qint32>(vb::Val(txtOrderNum->text()));
        // An order not saved yet has no pages.
        if (!(order > 0)) { return; }
        const QString caption = QStringLiteral("Quenzar: Document Imaging - Order Num #: ") + QString::number(order)
                                + QStringLiteral(" - Customer: ") + txtFirstName->text() + QLatin1Char(' ')
                                + txtLastName->text();
        std::shared_ptr<dao::Database> contracts = gclsData ? gclsData->dbContracts() : nullptr;
        setObjectProperties(*viewer, {{QStringLiteral("LocationNum"), LocationNum()},
                                      {QStringLiteral("OrderNum"), order},
                                      {QStringLiteral("TableName"), QStringLiteral("tblContracts")},
                                      {QStringLiteral("FieldName"), QStringLiteral("OrderNum")},
                                      {QStringLiteral("FormCaption"), caption},
                                      {QStringLiteral("DBObject"), QVariant::fromValue(contracts)}});
        invokeByName(*viewer, "OpenViewer");
    }, false);
}

void frmOrderNew::changeLines(const char* procedure,
                              const std::function<orders::LinesOutcome(orders::ReceiverLines&)>& command)
{
    guarded(procedure, [&] {
        const int current = currentLine();
        const std::shared_ptr<dao::Database> db = database();
        const long location = LocationNum();
        const long order = OrderNum();
        orders::ReceiverLines lines(orders::readOrderLines(*db, location, order));
        if (current < 0 || current >= lines.lines().size()) { return; }
        const orders::LinesOutcome outcome = command(lines);
        if (outcome.prompt) { MsgBox(outcome.prompt->text, outcome.prompt->buttons, outcome.prompt->title); }
        {
            // The lines and the unit of a removed line change together or not at all.
            dao::Transaction change(*db);
            if (outcome.removed) {
                const orders::OrderLine& removed = *outcome.removed;
                inventory::releaseUnits(*db, {static_cast<qint16>(location), static_cast<qint32>(order), std::nullopt,
                                              vb::CStr(vb::Nz(removed.cardNumber, QString()))});
                db->Execute(
                    QStringLiteral("DELETE FROM [tblOrderDetail] WHERE [LocationNum] = :location "
                                   "AND [CustNum] = :customer AND [OrderNum] = :order AND [OrderLineItem] = :item"),
                    {{QStringLiteral("location"), static_cast<qlonglong>(location)},
                     {QStringLiteral("customer"), removed.custNum},
                     {QStringLiteral("order"), static_cast<qlonglong>(order)},
                     {QStringLiteral("item"), removed.orderLineItem}});
            }
            orders::writeOrderLines(*db, location, order, outcome.changed);
            if (outcome.reapplyReceiverPays) {
                if (const auto pays = orders::readPromotionPays(*db, static_cast<long>(vb::Val(txtPromoID->text())))) {
                    orders::writeOrderLines(*db, location, order,
                                            orders::PaysFlagsPlanner::afterRenumbering(*pays, lines.lines()));
                }
            }
            change.commit();
        }
        if (outcome.boxes) {
            txtPrimaryReceiverSerialNumber->setText(outcome.boxes->serialNumber);
            txtPrimaryReceiverCardNumber->setText(outcome.boxes->cardNumber);
        }
        windowActivated();
    });
}

void frmOrderNew::cmdSave_Click()
{
    const WaitCursor hourglass;
    if (PushedButton() == 0) {
        saveNewOrder();
    } else {
        saveRecord();
    }
}

void frmOrderNew::databasesClosing()
{
    EntryWindow::databasesClosing();
    m_lines->setRecordset(nullptr);
}

void frmOrderNew::databasesReopened()
{
    EntryWindow::databasesReopened();
    if (leftWithFolder() || !m_loaded) { return; }
    guarded(QStringLiteral("Form_Activate"), [this] {
        const QVariant rep = cboSalesmanCode->Value();
        fillLists(false);
        keepFormerSalesRep(rep);
        // A stored order read its lines again as it was shown.
        if (PushedButton() == 0) { openOrderLines(); }
    }, false);
}

bool frmOrderNew::saveOnClosing() { return PushedButton() == 0 ? saveNewOrder() : saveRecord(); }

bool frmOrderNew::saveNewOrder()
{
    // Refusals are shown before the save takes its numbers and the write lock;
    // the save itself runs the same checks again.
    if (!PreSave()) { return false; }
    // The key boxes, the save and the showing of the saved order again walk
    // the window's controls once.
    const BoundControls::SharedWalk walk(this);
    const std::shared_ptr<dao::Database> db = database();
    const QStringList keys{QStringLiteral("LocationNum"), QStringLiteral("CustNum"), QStringLiteral("OrderNum")};
    QVariantList keysBefore;
    QStringList boxesBefore;
    for (const QString& key : keys) {
        keysBefore.append(keyValue(key));
        boxesBefore.append(qobject_cast<QLineEdit*>(keyBox(key))->text());
    }
    const qint32 customerTypeBefore = CustomerType();
    // A save that writes nothing gives its numbers back with the transaction,
    // so the window takes them afresh next time rather than keep numbers that
    // another workstation may be given meanwhile.
    const auto restore = [&] {
        setPushedButton(0);
        setCustomerType(customerTypeBefore);
        for (qsizetype i = 0; i < keys.size(); ++i) {
            setKeyValue(keys[i], keysBefore[i]);
            qobject_cast<QLineEdit*>(keyBox(keys[i]))->setText(boxesBefore[i]);
        }
    };
    bool written = false;
    try {
        dao::Transaction save(*db);
        const orders::OrderSavePlanner::SaveClick click =
            orders::OrderSavePlanner::onSaveClick(PushedButton(), txtCustNum->text(), CustomerType());
        if (click.takeNumbers) {
            setLocationNum(orders::workstationLocation());
            BoundControls::setDefaultValue(keyBox(QStringLiteral("LocationNum")), LocationNum());
            if (!click.drawCustNum) {
                setKeyValue(QStringLiteral("CustNum"), static_cast<qint32>(vb::Val(txtCustNum->text())));
                BoundControls::setDefaultValue(keyBox(QStringLiteral("CustNum")), keyValue(QStringLiteral("CustNum")));
            }
        }
        // The counters are drawn inside the write, right before their rows.
        m_drawCustNum = click.takeNumbers && click.drawCustNum;
        m_drawOrderNum = click.takeNumbers;
        setPushedButton(1);
        written = entry().Update(&save);
        m_drawCustNum = m_drawOrderNum = false;
    } catch (const std::exception& e) {
        m_drawCustNum = m_drawOrderNum = false;
        restore();
        ShowErrorBox(QStringLiteral("frmOrderNew.cmdSave_Click"), e);
        return false;
    }
    if (!written) {
        restore();
        return false;
    }
    setCustomerType(1);
    return true;
}

void frmOrderNew::windowActivated()
{
    // The lines as they are now (the equipment window may have changed them),
    // and the lists with what was added meanwhile (a sales rep, a tax group).
    guarded(QStringLiteral("Form_Activate"), [this] {
        if (m_loaded) {
            const QVariant rep = cboSalesmanCode->Value();
            fillLists(false);
            keepFormerSalesRep(rep);
        }
        if (const auto rs = m_lines->recordset(); rs && rs->isOpen()) {
            rs->Requery();
            m_lines->refresh();
            if (m_lines->canFetchMore(QModelIndex())) { m_lines->fetchMore(QModelIndex()); }
            dbGridOrderDetail->resizeColumnsToContents();
        }
    }, false);
}

void frmOrderNew::openOrderLines()
{
    // Bound: every order's lines are read through the one statement.
    m_lines->setRecordset(database()->OpenRecordset(
        QStringLiteral("SELECT * FROM [tblOrderDetail] WHERE [LocationNum] = :location AND [OrderNum] = :order "
                       "ORDER BY [ReceiverLineNumber]"),
        dao::dbOpenDynaset, dao::dbSeeChanges, rowParameters()));
    if (m_lines->canFetchMore(QModelIndex())) { m_lines->fetchMore(QModelIndex()); }
    // The grid shows its seven columns in their order; the others stay in the row.
    QHeaderView* header = dbGridOrderDetail->horizontalHeader();
    QStringList fields;
    for (int c = 0; c < m_lines->columnCount(); ++c) {
        fields.append(m_lines->headerData(c, Qt::Horizontal).toString().toLower());
    }
    for (int c = 0; c < fields.size(); ++c) { dbGridOrderDetail->setColumnHidden(c, true); }
    int visual = 0;
    for (const char* column : kLineColumns) {
        const int logical = int(fields.indexOf(QString::fromLatin1(column).toLower()));
        if (logical < 0) { continue; }
        dbGridOrderDetail->setColumnHidden(logical, false);
        header->moveSection(header->visualIndex(logical), visual++);
    }
    // Wide enough for the longest serial and card numbers.
    dbGridOrderDetail->resizeColumnsToContents();
}

void frmOrderNew::recalc(RunningTotal total)
{
    const double rate = total == RunningTotal::AmountsDue ? vb::Val(dbTaxRate->text()) : 0.0;
    const QList<orders::ColumnAmount> results =
        orders::OrderTotals::recompute(total, [this](const QString& column) { return amountOf(column); }, rate);
    for (const orders::ColumnAmount& result : results) {
        if (NumericEdit* box = amountBox(result.column)) { box->setValue(QVariant::fromValue(result.amount)); }
    }
}

void frmOrderNew::RecalcOrderTotals() { recalc(RunningTotal::AmountsDue); }
void frmOrderNew::RecalcInstallerPayoutTotal() { recalc(RunningTotal::InstallerPayout); }
void frmOrderNew::RecalcSalesRepPayoutTotal() { recalc(RunningTotal::SalesRepPayout); }
void frmOrderNew::calcIncomePaymentsTotal() { recalc(RunningTotal::IncomeIn); }

void frmOrderNew::taxGroupChosen()
{
    const std::optional<double> rate =
        orders::OrderTotals::rateOfTaxGroup(cboTaxGroupCode->currentText(), listValue(cboTaxGroupCode->Columns(2).Value));
    if (!rate) { return; }
    dbTaxRate->setValue(*rate);
    RecalcOrderTotals();
}

void frmOrderNew::showCreditCardFrame()
{
    guarded(QStringLiteral("frmOrderNew.cboPaymentType_CloseUp"), [this] {
        const bool needed = chkCreditCardRequired->isChecked() || listFlag(cboPaymentType->Columns(2).Value);
        fraCreditCardInfo->setVisible(needed);
    }, false);
}

void frmOrderNew::sameAsBillTo()
{
    if (!txtShipAddress1->text().trimmed().isEmpty()) { return; }
    txtShipAddress1->setText(txtAddr1->text());
    txtShipAddress2->setText(txtAddr2->text());
    txtShipCity->setText(txtCity->text());
    cboShipStateCode->setValue(cboState->Value());
    txtShipZipCode->setText(txtZip->text());
}

void frmOrderNew::SetServiceCallWording()
{
    const orders::ServiceCallWording wording =
        orders::ServiceCallWording::of(orders::promotionKindOf(dbPromotionTypeID->text()));
    lblInstallationCode->setText(wording.installationCodeCaption);
    lblInstaller->setText(wording.installerCaption);
    chkInstallationCompleted->setText(wording.installationCompletedCaption);
    lblInstallationDate->setText(wording.installationDateCaption);
    for (QWidget* activation : std::initializer_list<QWidget*>{chkActivationCompleted, lblActivationKey, txtActivationKey,
                                                               lblActivationDate, datActivationDate}) {
        activation->setVisible(wording.activationShown);
    }
}

void frmOrderNew::ApplyDefaultSalesTax()
{
    const std::shared_ptr<dao::Database> system = systemDatabase();
    const std::optional<orders::LocationSalesTax> location =
        system ? orders::readLocationSalesTax(*system, orders::workstationLocation()) : std::nullopt;
    QList<orders::TaxGroupRow> groups;
    const QAbstractItemModel* rows = cboTaxGroupCode->model();
    for (int r = 0; r < rows->rowCount(); ++r) {
        groups.append({rows->index(r, 0).data().toString(), listValue(rows->index(r, 2).data())});
    }
    const orders::SalesTaxDecision decision = orders::DefaultSalesTax::decide(
        location, listFlag(cboTaxCode->Columns(2).Value), cboTaxGroupCode->currentText(), groups);
    switch (decision.kind) {
    case orders::SalesTaxDecision::Kind::Unchanged: return;
    case orders::SalesTaxDecision::Kind::TaxGroup:
        cboTaxGroupCode->setEnabled(true);
        cboTaxGroupCode->setValue(decision.taxGroupCode);
        if (decision.taxRate) { dbTaxRate->setValue(*decision.taxRate); }
        break;
    case orders::SalesTaxDecision::Kind::NoSalesTax:
        dbTaxRate->setValue(0);
        cboTaxGroupCode->setValue(QString());
        cboTaxGroupCode->setEnabled(false);
        break;
    }
    if (decision.recomputeTotals) { RecalcOrderTotals(); }
}

bool frmOrderNew::areaListsCurrent() const
{
    return m_areaListsRead && m_areaListsRead->state == cboState->Value().toString()
        && m_areaListsRead->installersFollow
        == orders::InstallerFilter::followedBy(m_areaListsRead->setting, cboState->currentText(), txtZip->text());
}

void frmOrderNew::LoadCountiesAndInstallers()
{
    // Known again only once both lists are read.
    m_areaListsRead.reset();
    const std::shared_ptr<dao::Database> db = database();
    const QString state = cboState->Value().toString();
    auto counties = db->OpenRecordset(QStringLiteral("SELECT CountyID, CountyDesc FROM [tlkpCounty] "
                                                     "WHERE [StateCode] = :state ORDER BY [COUNTYDESC]"),
                                      dao::dbOpenSnapshot, 0,
                                      {{QStringLiteral("state"), state.trimmed().isEmpty() ? QStringLiteral("") : state}});
    funcDAOResultset::FillListFromRecordset(cboCounty, *counties, false);

    const std::shared_ptr<dao::Database> system = systemDatabase();
    const std::optional<orders::InstallerFilterSetting> setting =
        system ? orders::readInstallerFilterSetting(*system, orders::workstationLocation()) : std::nullopt;
    const orders::InstallerListQuery query = orders::InstallerFilter::query(*db, setting, cboState->currentText(), txtZip->text());
    switch (query.kind) {
    case orders::InstallerListQuery::Kind::KeepList: break;
    case orders::InstallerListQuery::Kind::EmptyList: cboInstaller->RemoveAll(); break;
    case orders::InstallerListQuery::Kind::Query:
        if (const auto rs = orders::InstallerFilter::open(*db, query)) {
            funcDAOResultset::FillListFromRecordset(cboInstaller, *rs, false);
        }
        break;
    }
    m_areaListsRead = AreaListsRead{
        state, setting, orders::InstallerFilter::followedBy(setting, cboState->currentText(), txtZip->text())};
}

void frmOrderNew::CheckInstallerCapacity()
{
    const std::optional<QDate> day = datInitialInstallationDate->isNull() || datInitialInstallationDate->hasInvalidText()
        ? std::nullopt
        : std::optional<QDate>(datInitialInstallationDate->date());
    const std::optional<orders::Prompt> warning =
        orders::InstallerCapacity::check(*database(), cboInstaller->Value().toString(), day);
    if (warning) { MsgBox(warning->text, warning->buttons, warning->title); }
}

void frmOrderNew::LookupBillToZip()
{
    auto rs = database()->OpenRecordset(QStringLiteral("SELECT * FROM [tblZipCode] WHERE ZipCode = :zip"),
                                        dao::dbOpenSnapshot, 0, {{QStringLiteral("zip"), txtZip->text()}});
    if (rs->BOF() && rs->EOF_()) {
        MsgBox(QStringLiteral("Invalid ZipCode"), MsgButtons::OKOnly);
        return;
    }
    txtCity->setText(vb::CStr(vb::Nz(rs->Fields(QStringLiteral("City")).Value(), QString())));
    cboState->setValue(rs->Fields(QStringLiteral("StateCode")).Value());
    const QVariant county = rs->Fields(QStringLiteral("CountyID")).Value();
    LoadCountiesAndInstallers();
    cboCounty->setValue(county);
    m_billToZipFound = true;
}

void frmOrderNew::LookupShipToZip()
{
    auto rs = database()->OpenRecordset(QStringLiteral("SELECT * FROM [tblZipCode] WHERE ZipCode = :zip"),
                                        dao::dbOpenSnapshot, 0, {{QStringLiteral("zip"), txtShipZipCode->text()}});
    if (rs->BOF() && rs->EOF_()) {
        MsgBox(QStringLiteral("Invalid ZipCode"), MsgButtons::OKOnly);
        return;
    }
    txtShipCity->setText(vb::CStr(vb::Nz(rs->Fields(QStringLiteral("City")).Value(), QString())));
    cboShipStateCode->setValue(rs->Fields(QStringLiteral("StateCode")).Value());
    LoadCountiesAndInstallers();
}
