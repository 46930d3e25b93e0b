#include "payouts/frmSalesmanAdd.h"

#include "core/MessageBoxes.h"
#include "core/controls/BoundBox.h"
#include "core/controls/BoundControls.h"
#include "core/controls/GridCombo.h"
#include "core/entry/SaveRefused.h"
#include "core/funcDAOResultset.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

const QString kSalesmanLocation = QStringLiteral("LocationNum");
const QString kCode = QStringLiteral("SalesmanCode");

EntryWindow::Settings salesmanSettings()
{
    EntryWindow::Settings s;
    s.windowName = QStringLiteral("frmSalesmanAdd");
    s.table = QStringLiteral("tlkpSalesman");
    // The location comes from the opener and stands in its hidden box; the code is typed.
    s.keys = {{kSalesmanLocation, KeyKind::Long, {}, {}, false},
              {kCode, KeyKind::Text, QStringLiteral("Please Enter Salesman Code:"),
               QStringLiteral("SALESMAN CODE IS REQUIRED:")}};
    s.recordKind = QStringLiteral("Salesman");
    s.promptOnClose = true;
    return s;
}

} // namespace

frmSalesmanAdd::frmSalesmanAdd(QWidget* parent) : EntryWindow(salesmanSettings(), parent)
{
    setWindowTitle(QStringLiteral("Salesman Add/Edit"));

    auto* info = new QWidget;
    txtSalesmanCode = boundTo(new QLineEdit(info), "SalesmanCode", "txtSalesmanCode");
    txtSalesmanFullName = boundTo(new QLineEdit(info), "SALESMANFULLNAME", "txtSalesmanFullName");
    cboSalesmanTypeID = lookupCombo(info, "SalesmanTypeID", "cboSalesmanTypeID");
    txtLocationNum = boundTo(new QLineEdit(info), "LocationNum", "txtLocationNum");
    txtLocationNum->hide();
    payouts::showCharacters(txtSalesmanFullName, 30);
    auto* address = new QFormLayout;
    address->addRow(QStringLiteral("Salesman Code:"), txtSalesmanCode);
    address->addRow(QStringLiteral("Full Name:"), txtSalesmanFullName);
    address->addRow(QStringLiteral("Salesman Type:"), cboSalesmanTypeID);
    auto* contact = new QFormLayout;
    payouts::addContactControls(payee, info, address, contact);
    auto* infoColumns = new QHBoxLayout(info);
    infoColumns->addLayout(address, 1);
    infoColumns->addLayout(contact, 1);

    auto* payment = new QWidget;
    txtReportsToSalesmanCode = boundTo(new QLineEdit(payment), "ReportsToSalesmanCode", "txtReportsToSalesmanCode");
    auto* form = new QFormLayout;
    payouts::addPaymentControls(payee, payment, form, QStringLiteral("Reports To Salesman Code:"),
                                txtReportsToSalesmanCode);
    auto* paymentColumns = new QHBoxLayout(payment);
    paymentColumns->addLayout(form);
    paymentColumns->addStretch(1);

    vsTab = new QTabWidget(body());
    vsTab->setObjectName(QStringLiteral("vsTab"));
    vsTab->addTab(info, QStringLiteral("Salesman &Info"));
    vsTab->addTab(payment, QStringLiteral("&Payment Info"));
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(vsTab, 1);
}

qint32 frmSalesmanAdd::LocationNum() const { return keyValue(kSalesmanLocation).toInt(); }

void frmSalesmanAdd::setLocationNum(qint32 location) { setKeyValue(kSalesmanLocation, location); }

QString frmSalesmanAdd::SalesmanCode() const { return keyValue(kCode).toString(); }

void frmSalesmanAdd::setSalesmanCode(const QString& code) { setKeyValue(kCode, code); }

void frmSalesmanAdd::Load()
{
    if (m_loaded) { return; }
    m_loaded = true;
    guarded(QStringLiteral("Form_Load"), [this] {
        const std::shared_ptr<dao::Database> db = database();
        auto types = db->OpenRecordset(QStringLiteral("SELECT SALESMANTYPEID, SALESMANTYPE FROM [tlkpSalesmanType]"),
                                       dao::dbOpenSnapshot);
        funcDAOResultset::FillListFromRecordset(cboSalesmanTypeID, *types, false);
        payouts::fillPayeeLists(payee, *db, QStringLiteral("SALESREP"));
    }, false);
}

void frmSalesmanAdd::Display()
{
    Load();
    EntryWindow::Display();
}

bool frmSalesmanAdd::PostLoad(std::shared_ptr<dao::Recordset>& rsIn)
{
    if (!EntryWindow::PostLoad(rsIn)) { return false; }
    const bool stored = PushedButton() != 0;
    txtSalesmanCode->setReadOnly(stored);
    if (!stored) {
        // Save reads the new row's location from its box, as it reads the typed code.
        BoundControls::setDefaultValue(txtLocationNum, LocationNum());
        payee.chkActive->setChecked(true);
    }
    return true;
}

bool frmSalesmanAdd::PreSave()
{
    // Types are numbered from 1: Null, empty and 0 name none. Asked after the
    // code, inside the save, so the box waits until the save is undone.
    if (cboSalesmanTypeID->Value().toLongLong() <= 0) {
        throw SaveRefused(QStringLiteral("Please Select the Salesman Type\n\nSalesman types are made in Utilities > "
                                         "Support Tables > Sales Tables > Sales Rep Type IDs."),
                          MsgButtons::OKOnly | MsgButtons::Information, QStringLiteral("Salesman Type Required:"),
                          cboSalesmanTypeID);
    }
    return payouts::checkCommissionScale(payee);
}
