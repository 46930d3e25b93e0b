#include "reports/BarCodeLabelWindows.h"

#include "core/RequireDatabase.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/ReportDatabases.h"
#include "core/SqlLiterals.h"
#include "core/WaitCursor.h"
#include "core/WindowHelpers.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "core/controls/BoundBox.h"
#include "core/controls/GridCombo.h"
#include "core/funcDAOResultset.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/report/ReportEngine.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"
#include "reports/BarCodeLabels.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

ListingWindow::Settings barCodeListingSettings()
{
    ListingWindow::Settings s;
    s.windowName = QStringLiteral("frmBarCodeLblLst");
    s.caption = QStringLiteral("Barcode Label Listing");
    s.listingSql = QStringLiteral("SELECT * FROM [tlkpBarcodeLabel]");
    s.keys = {{QStringLiteral("BarcodeID"), KeyKind::Integer}};
    s.recordKind = QStringLiteral("BarCode Label");
    s.entryWindow = QStringLiteral("frmBarCodeLblAdd");
    s.variant = ListingWindow::Variant::Plain;
    s.showPrint = true;
    return s;
}

EntryWindow::Settings barCodeEntrySettings()
{
    EntryWindow::Settings s;
    s.windowName = QStringLiteral("frmBarcodeLabelAdd");
    s.table = QStringLiteral("tlkpBarcodeLabel");
    // The key is drawn from the data database's counter (numberNewRow), not typed.
    s.keys = {EntryWindow::KeyField(QStringLiteral("BarcodeID"), KeyKind::Integer, {}, {}, true, true)};
    s.recordKind = QStringLiteral("Barcode Label");
    s.promptOnClose = true;
    return s;
}

} // namespace

frmBarCodeLblLst::frmBarCodeLblLst(QWidget* parent) : ListingWindow(barCodeListingSettings(), parent)
{
    if (gclsData) { setDataDatabase(gclsData->dbSystem()); }
}

void frmBarCodeLblLst::printListing()
{
    WaitCursor wait;
    try {
        const std::shared_ptr<dao::Recordset> rs = recordset();
        if (!rs || rs->EOF_() || rs->BOF()) {
            throw AppError(3021, QStringLiteral("Quenzar"), QStringLiteral("No current record."));
        }
        const QVariant rptName = rs->Fields(QStringLiteral("RptName")).Value();
        if (vb::IsNull(rptName) || rptName.toString().trimmed().isEmpty()) {
            throw AppError(53, QStringLiteral("Quenzar"), QStringLiteral("The bar code label has no report file."));
        }
        report::Application application;
        application.OpenReport(reportFilePath(rptName.toString()))->PrintOut(false);
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("BarcodeLblLst.cmdPrintClick"), e);
    }
}

frmBarCodeLblAdd::frmBarCodeLblAdd(QWidget* parent) : EntryWindow(barCodeEntrySettings(), parent)
{
    setObjectName(QStringLiteral("frmBarCodeLblAdd"));
    setWindowTitle(QStringLiteral("Barcode Label Add/Modify"));
    cmdNew()->setText(QStringLiteral("Sa&ve"));
    cmdClose()->setText(QStringLiteral("&Close"));
    txtBarcodeID = textBox(body(), "BarcodeID", "txtBarcodeID", 8);
    txtBarcodeID->setReadOnly(true);
    txtBarcodeID->setFocusPolicy(Qt::NoFocus);
    txtBarcodeID->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
    txtDescription = textBox(body(), "Description", "txtDescription", 50);
    txtPrefix = textBox(body(), "Prefix", "txtPrefix", 10);
    Text1 = textBox(body(), "BarcodeLastNum", "Text1", 8);
    // The field holds 10 characters: a longer suffix could not be saved.
    txtSuffix = textBox(body(), "Suffix", "txtSuffix", 10);
    cboRptName = lookupCombo(body(), "RptName", "cboRptName");
    cboRptName->setMinimumContentsLength(30);
    auto* form = new QFormLayout(body());
    form->addRow(QStringLiteral("Barcode Label ID:"), txtBarcodeID);
    form->addRow(QStringLiteral("Description"), txtDescription);
    form->addRow(QStringLiteral("Prefix"), txtPrefix);
    form->addRow(QStringLiteral("Barcode Last Num:"), Text1);
    form->addRow(QStringLiteral("Suffix"), txtSuffix);
    form->addRow(QStringLiteral("Report Name:"), cboRptName);
    if (gclsData) { setDataDatabase(gclsData->dbSystem()); }
}

void frmBarCodeLblAdd::fillReports()
{
    if (std::exchange(m_reportsFilled, true)) { return; }
    // A failure is shown; the definition can still be kept without its report.
    guarded(QStringLiteral("frmBarcodeLabelAdd.Form_Load"), [this] {
        const auto rs = requireSystemDatabase()->OpenRecordset(
            QStringLiteral("SELECT RptName, Report_Description FROM [Reports] WHERE Module = 'BarCodeLabel'"),
            dao::dbOpenSnapshot, dao::dbReadOnly);
        funcDAOResultset::FillListFromRecordset(cboRptName, *rs, false);
    }, false);
}

void frmBarCodeLblAdd::Display()
{
    fillReports();
    EntryWindow::Display();
}

bool frmBarCodeLblAdd::numberNewRow(dao::Database&)
{
    const long number = GetNextID(*requireDataDatabase(), QStringLiteral("tblUniqueID"), QStringLiteral("BarcodeID"));
    if (number > 32767) {
        throw AppError(6, QStringLiteral("Quenzar"),
                       QStringLiteral("Overflow: the next bar code label number, %1, is larger than 32767.").arg(number));
    }
    setKeyValue(QStringLiteral("BarcodeID"), QVariant::fromValue(static_cast<qint16>(number)));
    return true;
}

frmBarCodeLabelsSelection::frmBarCodeLabelsSelection(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBarCodeLabelsSelection"));
    setWindowTitle(QStringLiteral("Print BarCode Labels"));
    SelRpt = named(new QComboBox(this), "SelRpt");
    SelRpt->setMinimumContentsLength(30);
    PrtDest = named(new QComboBox(this), "PrtDest");
    // "Display" previews the labels without taking their numbers.
    PrtDest->addItems({QStringLiteral("Printer"), QStringLiteral("Display")});
    PrtDest->setCurrentText(QStringLiteral("Printer"));
    OkButton = named(new QPushButton(QStringLiteral("&Ok"), this), "OkButton");
    OkButton->setDefault(true);
    CancelButton = named(new QPushButton(QStringLiteral("&Close"), this), "CancelButton");

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Report Description"), SelRpt);
    form->addRow(QStringLiteral("Destination"), PrtDest);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setTabOrder(SelRpt, PrtDest);
    setTabOrder(PrtDest, OkButton);
    setTabOrder(OkButton, CancelButton);

    connect(OkButton, &QPushButton::clicked, this, &frmBarCodeLabelsSelection::OkButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    loadChoices();
    CenterForm(*this);
}

void frmBarCodeLabelsSelection::loadChoices()
{
    try {
        const auto rs = requireSystemDatabase()->OpenRecordset(
            QStringLiteral("SELECT tlkpBarCodeLabel.Prefix, tlkpBarCodeLabel.Suffix, "
                           "tlkpBarCodeLabel.RptName, tlkpBarCodeLabel.BarCodeLastNum, "
                           "tlkpBarCodeLabel.Description, Reports.NumofLabels, tlkpBarCodeLabel.BarCodeID  FROM "
                           "[tlkpBarCodeLabel] INNER JOIN Reports ON  [Reports].RptName = "
                           "[tlkpBarCodeLabel].RptName;"),
            dao::dbOpenSnapshot, dao::dbReadOnly);
        const auto text = [&](const char* field) {
            const QVariant v = rs->Fields(QLatin1String(field)).Value();
            return vb::IsNull(v) ? QString() : v.toString();
        };
        const auto number = [&](const char* field) {
            const QVariant v = rs->Fields(QLatin1String(field)).Value();
            return vb::IsNull(v) ? 0 : vb::CLng(v);
        };
        for (; !rs->EOF_(); rs->MoveNext()) {
            Choice c;
            c.prefix = text("Prefix");
            c.suffix = text("Suffix");
            c.rptName = text("RptName");
            c.lastNum = number("BarCodeLastNum");
            c.description = text("Description");
            c.numOfLabels = static_cast<qint16>(number("NumofLabels"));
            c.barCodeId = static_cast<qint16>(number("BarCodeID"));
            m_choices.push_back(c);
            SelRpt->addItem(c.description);
        }
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmBarCodeLabelsSelection.Form_Load"), e);
    }
    SelRpt->setCurrentIndex(-1);
}

void frmBarCodeLabelsSelection::OkButton_Click()
{
    const int chosen = SelRpt->currentIndex();
    if (SelRpt->currentText().isEmpty() || chosen < 0 || chosen >= static_cast<int>(m_choices.size())) {
        MsgBox(QStringLiteral("You must select a Report to Print"));
        return;
    }
    const Choice c = m_choices[static_cast<size_t>(chosen)];
    const QString output = PrtDest->currentText() == QLatin1String("Printer") ? QStringLiteral("Printer")
                                                                              : QStringLiteral("Display");
    try {
        windowOpeners().openModal(QStringLiteral("frmBarCodeLabels"), {}, [&](QWidget& w) {
            auto& labels = static_cast<frmBarCodeLabels&>(w);
            labels.BarCodePrefix = c.prefix;
            labels.BarCodeSuffix = c.suffix;
            labels.LabelCount = c.numOfLabels;
            labels.ReportName = c.rptName;
            labels.LastNum = c.lastNum;
            labels.BarCodeId = c.barCodeId;
            labels.OutPut = output;
        });
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmBarCodeLabelsSelection.OkButton_Click"), e);
    }
    // A print moved the definition's last number on: the next run starts there.
    m_choices.clear();
    SelRpt->clear();
    loadChoices();
    SelRpt->setCurrentIndex(chosen < SelRpt->count() ? chosen : -1);
}
