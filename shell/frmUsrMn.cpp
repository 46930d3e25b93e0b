#include "shell/frmUsrMn.h"

#include "core/RequireDatabase.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/WindowHelpers.h"
#include "core/clsData.h"
#include "core/controls/BoundBox.h"
#include "core/controls/BoundControls.h"
#include "core/controls/GridCombo.h"
#include "core/controls/KeyboardOrder.h"
#include "core/controls/TextLimit.h"
#include "core/funcDAOResultset.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"
#include "shell/UserAccounts.h"
#include "shell/WindowData.h"
#include "shell/frmLogin.h"

#include <QtPrintSupport/QPrinterInfo>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

const QString AccessField = QStringLiteral("modAccessviaAccess");

// The boxes of "Module Access", in the order they stand.
struct RightBox {
    const char* field;
    const char* name;
    const char* caption;
};
const RightBox RightBoxes[] = {
    {"modCanChangeLocations", "chkCanChangeLocations", "Can Change Locations"},
    {"modAccessviaAccess", "chkAccessVIAMSAccess", "Access via MS Access"},
    {"modSystemAccess", "chkSystemAccess", "System Access"},
    {"modDeleteAuthority", "chkDeleteAuthority", "Delete Authority"},
    {"modIncomePayout", "chkIncomePayout", "Income/Payout"},
    {"modUserSetup", "chkUserSetup", "User Setup"},
    {"modUtilities", "chkUtiltities", "Utilities"},
    {"modReporting", "chkReporting", "Reporting"},
    {"modCommissions", "chkCommissions", "Commissions/Promotions"},
    {"modInventory", "chkInventory", "Inventory"},
    {"modSales", "chkSales", "Sales"},
};

// The widths the boxes take, whatever the table allows.
constexpr int UserIDLength = 25;
constexpr int NameLength = 50;
constexpr int PasswordLength = 25;

frmUsrMn::PrinterSource& printerSource()
{
    static frmUsrMn::PrinterSource source;
    return source;
}

QList<frmUsrMn::Printer> systemPrinters()
{
    QList<frmUsrMn::Printer> printers;
    const QList<QPrinterInfo> infos = QPrinterInfo::availablePrinters();
    for (const QPrinterInfo& info : infos) {
        // The print system names no port; the queue's location stands for it.
        printers.append({info.printerName(), info.makeAndModel(), info.location()});
    }
    return printers;
}

QLineEdit* upperCaseBox(QWidget* parent, const char* field, const char* name, int length, bool password = false)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    if (field) { BoundControls::SetDataField(box, QString::fromLatin1(field)); }
    box->setValidator(new UpperCaseValidator(password, box));
    box->setMaxLength(length);
    if (password) { box->setEchoMode(QLineEdit::Password); }
    return box;
}

QLineEdit* printerBox(QWidget* parent, const QByteArray& field, const QByteArray& name)
{
    return boundTo(new QLineEdit(parent), field.constData(), name.constData());
}

} // namespace

void frmUsrMn::setPrinterSource(PrinterSource source)
{
    printerSource() = std::move(source);
}

frmUsrMn::frmUsrMn(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUsrMn"));
    setWindowTitle(QStringLiteral("User Maintenance"));
    createControls();
}

frmUsrMn::~frmUsrMn() = default;

void frmUsrMn::createControls()
{
    auto* info = new QGroupBox(QStringLiteral("User Information"), this);
    info->setObjectName(QStringLiteral("frameUserInfo"));
    m_txtUserID = upperCaseBox(info, "UserID", "txtUserID", UserIDLength);
    m_txtLastName = upperCaseBox(info, "LastName", "txtLastName", NameLength);
    m_txtFirstName = upperCaseBox(info, "FirstName", "txtFirstName", NameLength);
    // Not bound: the field holds the password's hash, which no box shows.
    m_txtPassword = upperCaseBox(info, nullptr, "txtPassword", PasswordLength, true);
    m_txtVerifyPassword = upperCaseBox(info, nullptr, "txtVerifyPassword", PasswordLength, true);
    m_cboLocationNum = lookupCombo(info, "LocationNum", "cboLocationNum");
    auto* infoForm = new QFormLayout(info);
    infoForm->addRow(QStringLiteral("User ID:"), m_txtUserID);
    infoForm->addRow(QStringLiteral("Last Name:"), m_txtLastName);
    infoForm->addRow(QStringLiteral("First Name:"), m_txtFirstName);
    infoForm->addRow(QStringLiteral("Password"), m_txtPassword);
    infoForm->addRow(QStringLiteral("Verify Password:"), m_txtVerifyPassword);
    infoForm->addRow(QStringLiteral("Location:"), m_cboLocationNum);

    m_frameModules = new QGroupBox(QStringLiteral("Module Access"), this);
    m_frameModules->setObjectName(QStringLiteral("frameModules"));
    auto* modules = new QGridLayout(m_frameModules);
    int index = 0;
    for (const RightBox& right : RightBoxes) {
        auto* box = boundTo(new QCheckBox(QLatin1String(right.caption), m_frameModules), right.field, right.name);
        modules->addWidget(box, index / 2, index % 2);
        ++index;
    }

    auto printerFrame = [this](const QString& title, const char* frameName, const char* check, const char* checkCaption,
                               const char* prefix, const char* selectName, const char* selectCaption) {
        auto* frame = new QGroupBox(title, this);
        frame->setObjectName(QLatin1String(frameName));
        auto* active = boundTo(new QCheckBox(QLatin1String(checkCaption), frame), check, check[0] == 'D'
                                   ? "chkUseDefaultPrinter" : "chkLabelPrinterActive");
        const QByteArray p(prefix);
        auto* name = printerBox(frame, p + "PrinterName", "txt" + p + "PrinterName");
        auto* driver = printerBox(frame, p + "PrinterDriver", "txt" + p + "PrinterDriver");
        auto* port = printerBox(frame, p + "PrinterPort", "txt" + p + "PrinterPort");
        auto* select = new GridCombo(frame);
        select->setObjectName(QLatin1String(selectName));
        select->setEditable(false);
        auto* form = new QFormLayout(frame);
        form->addRow(active);
        form->addRow(QLatin1String(selectCaption), select);
        form->addRow(QStringLiteral("Name:"), name);
        form->addRow(QStringLiteral("Driver:"), driver);
        form->addRow(QStringLiteral("Port:"), port);
        return std::pair{frame, select};
    };
    auto [reportFrame, reportSelect] = printerFrame(QStringLiteral("Report Printer Information"), "frameReportPrinter",
                                                    "DefaultPrinterActive", "Default Printer Active", "Report",
                                                    "cboReportPrinterSelect", "Select");
    auto [labelFrame, labelSelect] = printerFrame(QStringLiteral("Label Printer Information"), "frameLabelPrinter",
                                                  "LabelPrinterActive", "Label Printer Active", "Label",
                                                  "cboLabelPrinterSelect", "Select:");
    m_cboReportPrinterSelect = reportSelect;
    m_cboLabelPrinterSelect = labelSelect;

    m_cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
    m_cmdOk->setObjectName(QStringLiteral("cmdOk"));
    m_cmdOk->setDefault(true);
    m_cmdClose = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cmdOk);
    buttons->addWidget(m_cmdClose);

    auto* grid = new QGridLayout;
    grid->addWidget(info, 0, 0);
    grid->addWidget(m_frameModules, 0, 1);
    grid->addWidget(reportFrame, 1, 0);
    grid->addWidget(labelFrame, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(m_cmdOk, &QPushButton::clicked, this, &frmUsrMn::cmdOk_Click);
    connect(m_cmdClose, &QPushButton::clicked, this, &frmUsrMn::cmdClose_Click);
    connect(m_cboReportPrinterSelect, &GridCombo::closeUp, this, &frmUsrMn::getreportPrinter);
    connect(m_cboLabelPrinterSelect, &GridCombo::closeUp, this, &frmUsrMn::getLabelPrinter);

    // Every change of a box counts, the verify box's too.
    const QList<QLineEdit*> boxes = findChildren<QLineEdit*>();
    for (QLineEdit* box : boxes) {
        if (box->parent() == m_cboLocationNum || qobject_cast<GridCombo*>(box->parentWidget())) { continue; }
        connect(box, &QLineEdit::textChanged, this, &frmUsrMn::markChanged);
    }
    const QList<QCheckBox*> checks = findChildren<QCheckBox*>();
    for (QCheckBox* check : checks) {
        connect(check, &QCheckBox::stateChanged, this, &frmUsrMn::markChanged);
    }
    connect(m_cboLocationNum, &GridCombo::valueChanged, this, &frmUsrMn::markChanged);
    arrangeForKeyboard(*this);
}

QCheckBox* frmUsrMn::checkBox(const QString& field) const
{
    const QList<QCheckBox*> checks = findChildren<QCheckBox*>();
    for (QCheckBox* check : checks) {
        if (BoundControls::GetDataField(check).compare(field, Qt::CaseInsensitive) == 0) { return check; }
    }
    return nullptr;
}

QLineEdit* frmUsrMn::textBox(const QString& field) const
{
    const QList<QLineEdit*> boxes = findChildren<QLineEdit*>();
    for (QLineEdit* box : boxes) {
        if (BoundControls::GetDataField(box).compare(field, Qt::CaseInsensitive) == 0) { return box; }
    }
    return nullptr;
}

users::UserAccounts frmUsrMn::accounts() const
{
    return users::UserAccounts(*requireSystemDatabase(objectName()), *gclsData);
}

void frmUsrMn::run(const char* procedure, const std::function<void()>& action)
{
    windowData::run(objectName(), procedure, action);
}

void frmUsrMn::showEvent(QShowEvent* event)
{
    Form_Load();
    QDialog::showEvent(event);
}

void frmUsrMn::Form_Load()
{
    if (m_loaded) { return; }
    m_loaded = true;
    m_showing = true;
    run("Form_Load", [this] {
        CenterForm(*this);
        const auto data = requireDataDatabase(objectName());
        auto locations = data->OpenRecordset(QStringLiteral("SELECT LocationNum, Description FROM [tlkpLocations]"),
                                             dao::dbOpenSnapshot);
        funcDAOResultset::FillListFromRecordset(m_cboLocationNum, *locations, false);
        locations->Close();

        if (adding()) {
            m_cmdOk->setText(QStringLiteral("&Ok"));
            m_cmdClose->setText(QStringLiteral("&Cancel"));
            // A new user works where he is added unless another location is chosen.
            m_cboLocationNum->setValue(qint32(gclsData->LocationNum()));
        } else {
            showRow();
            m_txtUserID->setReadOnly(true);
            m_cmdOk->setText(QStringLiteral("&Save"));
            m_cmdOk->setEnabled(false);
            m_cmdClose->setText(QStringLiteral("&Close"));
        }
        fillPrinterLists();
        if (!m_userSetup) {
            m_txtLastName->setReadOnly(true);
            m_txtFirstName->setReadOnly(true);
            m_txtUserID->setReadOnly(true);
            m_frameModules->setEnabled(false);
        }
    });
    m_showing = false;
}

void frmUsrMn::showRow()
{
    users::UserAccounts store = accounts();
    const std::optional<QVariantMap> row = store.read({m_locationNum, m_userID});
    if (!row) { dao::raise(dao::Err::NoCurrentRecord); }
    const auto shapes = store.fieldShapes();
    const QList<QWidget*> bound = BoundControls::boundControls(this);
    for (QWidget* control : bound) {
        const QString field = BoundControls::GetDataField(control);
        const QVariant value = row->value(field);
        const auto shape = shapes.value(field);
        auto* box = qobject_cast<QLineEdit*>(control);
        if (box && shape.type == dao::dbText && shape.size > 0 && box->maxLength() > shape.size) {
            box->setMaxLength(shape.size);
        }
        BoundControls::showValue(control, shape.type, value);
    }
    // A row that never said whether it wants an account shows the box greyed;
    // saving it so leaves the account alone.
    QCheckBox* access = checkBox(AccessField);
    const QVariant wants = row->value(AccessField.toUpper());
    if (!wants.isValid() || vb::IsNull(wants)) {
        access->setTristate(true);
        access->setCheckState(Qt::PartiallyChecked);
    }
}

void frmUsrMn::fillPrinterLists()
{
    const QList<Printer> printers = printerSource() ? printerSource()() : systemPrinters();
    for (GridCombo* list : {m_cboReportPrinterSelect, m_cboLabelPrinterSelect}) {
        list->RemoveAll();
        for (const Printer& printer : printers) {
            list->AddItem(printer.name + u'\t' + printer.driver + u'\t' + printer.port);
        }
    }
}

void frmUsrMn::markChanged()
{
    if (m_showing || adding()) { return; }
    m_cmdOk->setText(QStringLiteral("&Save"));
    m_cmdOk->setEnabled(true);
    m_cmdClose->setText(QStringLiteral("&Cancel"));
}

void frmUsrMn::copyPrinter(GridCombo& list, const char* nameBox, const char* driverBox, const char* portBox)
{
    if (list.selectedRow() < 0) { return; }
    const std::pair<const char*, int> boxes[] = {{nameBox, 0}, {driverBox, 1}, {portBox, 2}};
    for (const auto& [name, column] : boxes) {
        if (auto* box = findChild<QLineEdit*>(QLatin1String(name))) {
            const QVariant value = list.Columns(column).Value;
            box->setText(vb::IsNull(value) ? QString() : value.toString());
        }
    }
}

void frmUsrMn::getreportPrinter()
{
    run("getreportPrinter", [this] {
        copyPrinter(*m_cboReportPrinterSelect, "txtReportPrinterName", "txtReportPrinterDriver", "txtReportPrinterPort");
    });
}

void frmUsrMn::getLabelPrinter()
{
    run("getLabelPrinter", [this] {
        copyPrinter(*m_cboLabelPrinterSelect, "txtLabelPrinterName", "txtLabelPrinterDriver", "txtLabelPrinterPort");
    });
}

void frmUsrMn::cmdOk_Click()
{
    run("cmdOk_Click", [this] {
        users::UserAccounts store = accounts();
        const auto shapes = store.fieldShapes();
        users::UserSave save;
        save.adding = adding();
        save.row = {m_locationNum, m_userID};
        save.password = m_txtPassword->text();
        save.verify = m_txtVerifyPassword->text();
        const QList<QWidget*> bound = BoundControls::boundControls(this);
        // Every box as shown; what the person may not change is the store's to leave out.
        for (QWidget* control : bound) {
            const QString field = BoundControls::GetDataField(control);
            auto* check = qobject_cast<QCheckBox*>(control);
            if (check && check->checkState() == Qt::PartiallyChecked) {
                save.fields.insert(field, QVariant());
                continue;
            }
            save.fields.insert(field, BoundControls::readBack(control, shapes.value(field).type));
        }
        const users::Editor editor{{qint16(gclsData->LocationNum()), gsUserID}, m_userSetup};
        const users::UserAccounts::Outcome outcome = store.save(save, editor);
        if (outcome.refused) {
            MsgBox(outcome.refused->message, MsgButtons::OKOnly | MsgButtons::Information, outcome.refused->title);
            return;
        }
        m_locationNum = outcome.written.locationNum;
        m_userID = outcome.written.userID;
        showSaved();
        Q_EMIT saved();
    });
}

void frmUsrMn::showSaved()
{
    m_showing = true;
    // Typed passwords are gone once kept; blank boxes keep them from here on.
    m_txtPassword->clear();
    m_txtVerifyPassword->clear();
    if (QCheckBox* access = checkBox(AccessField); access->checkState() != Qt::PartiallyChecked) {
        access->setTristate(false);
    }
    m_showing = false;
    m_cmdOk->setText(QStringLiteral("&Save"));
    m_cmdOk->setEnabled(false);
    m_cmdClose->setText(QStringLiteral("&Close"));
    m_pushedButton = QStringLiteral("Edit");
    m_txtUserID->setReadOnly(true);
}

void frmUsrMn::cmdClose_Click()
{
    run("cmdClose_Click", [this] { reject(); });
}
