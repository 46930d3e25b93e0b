#include "promotions/CommissionScales.h"

#include "core/entry/EntryWindow.h"
#include "core/MessageBoxes.h"
#include "core/SqlLiterals.h"
#include "core/controls/BoundBox.h"
#include "core/controls/BoundControls.h"
#include "core/controls/NumericEdit.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"
#include "promotions/CatalogueDeletes.h"
#include "promotions/RecordGrid.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

const QString kDeleteQuestion = QStringLiteral("Do you want to DELETE this Commission Scale?");

ListingWindow::Settings scaleListing()
{
    ListingWindow::Settings s;
    s.windowName = QStringLiteral("frmCommissionScaleLst");
    s.caption = QStringLiteral("Commission Scale Listing");
    s.listingSql = QStringLiteral("SELECT * FROM [tlkpCommissionScaleHeader]");
    s.keys = {{QStringLiteral("ScaleID"), KeyKind::Long}};
    s.recordKind = QStringLiteral("Commission Scale");
    s.entryWindow = QStringLiteral("frmCommissionScaleHeaderAdd");
    s.variant = ListingWindow::Variant::Plain;
    return s;
}

EntryWindow::Settings headerSettings()
{
    EntryWindow::Settings s;
    s.windowName = QStringLiteral("frmCommissionScaleHeaderAdd");
    s.table = QStringLiteral("tlkpCommissionScaleHeader");
    s.keys = {{QStringLiteral("ScaleID"), KeyKind::Long}};
    s.recordKind = QStringLiteral("Commission Scale Header Detail");
    s.counterCode = QStringLiteral("ScaleID");
    s.promptOnClose = true;
    return s;
}

EntryWindow::Settings rangeSettings()
{
    EntryWindow::Settings s;
    s.windowName = QStringLiteral("frmCommissionScaleAdd");
    s.table = QStringLiteral("tlkpCommissionScale");
    // The scale comes from the opener; the range number is typed.
    s.keys = {{QStringLiteral("ScaleID"), KeyKind::Long},
              {QStringLiteral("ScaleNum"), KeyKind::Integer, QStringLiteral("Please enter the Scale Num"),
               QStringLiteral("Scale Num Required:"), false}};
    s.recordKind = QStringLiteral("Commission Scale Detail");
    s.promptOnClose = true;
    return s;
}

QLineEdit* textBox(QWidget* parent, const char* field, const char* name, int maxLength)
{
    auto* box = boundTo(new QLineEdit(parent), field, name);
    box->setMaxLength(maxLength);
    return box;
}

void showLocked(QLineEdit* box)
{
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    QPalette grey = box->palette();
    grey.setColor(QPalette::Base, grey.color(QPalette::Window));
    box->setPalette(grey);
}

void guarded(const QString& procedure, const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        ShowErrorBox(procedure, e);
    }
}

} // namespace

// ---------------------------------------------------------------------------

frmCommissionScaleLst::frmCommissionScaleLst(QWidget* parent) : ListingWindow(scaleListing(), parent) {}

void frmCommissionScaleLst::deleteCurrentRow(dao::Recordset& rs)
{
    const qint32 scale = vb::CLng(rs.Fields(QStringLiteral("ScaleID")).Value());
    dao::Database& db = *rs.database();
    if (const long payees = promotions::payeesOnScale(db, scale); payees > 0) {
        MsgBox(promotions::scaleInUseText(payees), MsgButtons::Information, QStringLiteral("Delete Option"));
        return;
    }
    promotions::DeleteCommissionScale(db, scale);
}

// ---------------------------------------------------------------------------

frmCommissionScaleHeaderAdd::frmCommissionScaleHeaderAdd(QWidget* parent) : EntryWindow(headerSettings(), parent)
{
    QWidget* page = body();
    auto* panel = new QGroupBox(QStringLiteral("Commission Scale Header Detail"), page);
    txtScaleID = textBox(panel, "ScaleID", "txtScaleID", 4);
    txtScaleDescription = textBox(panel, "ScaleDescription", "txtScaleDescription", 70);
    auto* form = new QFormLayout(panel);
    form->addRow(QStringLiteral("Scale ID:"), txtScaleID);
    form->addRow(QStringLiteral("Scale Description:"), txtScaleDescription);

    auto* ranges = new QGroupBox(QStringLiteral("Comission Scales"), page);
    m_grid = new RecordGrid({}, ranges);
    m_grid->setObjectName(QStringLiteral("gridTable"));
    // Room for the range columns without scrolling.
    m_grid->setMinimumSize(560, 180);
    m_cmdAdd = new QPushButton(QStringLiteral("&Add"), ranges);
    m_cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    m_cmdEdit = new QPushButton(QStringLiteral("&Edit"), ranges);
    m_cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
    m_cmdDelete = new QPushButton(QStringLiteral("&Delete"), ranges);
    m_cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdAdd);
    buttons->addWidget(m_cmdEdit);
    buttons->addWidget(m_cmdDelete);
    buttons->addStretch(1);
    auto* rangesLayout = new QVBoxLayout(ranges);
    rangesLayout->addWidget(m_grid, 1);
    rangesLayout->addLayout(buttons);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    layout->addWidget(ranges, 1);

    cmdNew()->setText(QStringLiteral("Sa&ve "));
    connect(m_cmdAdd, &QPushButton::clicked, this, &frmCommissionScaleHeaderAdd::cmdAdd_Click);
    connect(m_cmdEdit, &QPushButton::clicked, this, &frmCommissionScaleHeaderAdd::cmdEdit_Click);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &frmCommissionScaleHeaderAdd::cmdEdit_Click);
    connect(m_cmdDelete, &QPushButton::clicked, this, &frmCommissionScaleHeaderAdd::cmdDelete_Click);
}

frmCommissionScaleHeaderAdd::~frmCommissionScaleHeaderAdd() = default;

qint32 frmCommissionScaleHeaderAdd::ScaleID() const { return keyValue().toInt(); }

bool frmCommissionScaleHeaderAdd::PostLoad(std::shared_ptr<dao::Recordset>& rsIn)
{
    if (!EntryWindow::PostLoad(rsIn)) { return false; }
    // A new scale (-1) shows no ranges.
    m_grid->open(*dataDatabase(), QStringLiteral("SELECT * FROM [tlkpCommissionScale] WHERE [ScaleID] = ") + SQLNumber(ScaleID()),
                 dao::dbOpenDynaset);
    return true;
}

void frmCommissionScaleHeaderAdd::openRange(const QVariantMap& properties)
{
    m_rangesOpened = true;
    openEntryWindow(QStringLiteral("frmCommissionScaleAdd"), properties, dataDatabase());
}

void frmCommissionScaleHeaderAdd::cmdAdd_Click()
{
    guarded(QStringLiteral("tplLst.cmdAddClick"), [this] {
        // Ranges belong to a saved scale.
        if (PushedButton() != 1) { return; }
        openRange({{QStringLiteral("ScaleID"), vb::CLng(txtScaleID->text())},
                   {QStringLiteral("ScaleNum"), -1},
                   {QStringLiteral("PushedButton"), 0}});
    });
}

void frmCommissionScaleHeaderAdd::cmdEdit_Click()
{
    guarded(QStringLiteral("tplLst.cmdEditClick"), [this] {
        if (!m_grid->toSelectedRow()) { return; }
        const std::shared_ptr<dao::Recordset> rs = m_grid->recordset();
        openRange({{QStringLiteral("ScaleID"), vb::CLng(rs->Fields(QStringLiteral("ScaleID")).Value())},
                   {QStringLiteral("ScaleNum"), vb::CLng(rs->Fields(QStringLiteral("ScaleNum")).Value())},
                   {QStringLiteral("PushedButton"), 1}});
    });
}

void frmCommissionScaleHeaderAdd::cmdDelete_Click()
{
    guarded(QStringLiteral("tplLst.cmdDelete_Click"), [this] {
        if (!m_grid->toSelectedRow()) { return; }
        const int answer = MsgBox(kDeleteQuestion, MsgButtons::YesNo | MsgButtons::Critical | MsgButtons::DefaultButton2,
                                  QStringLiteral("Delete Option"));
        if (answer != MsgAnswer::Yes) { return; }
        dao::Recordset& rs = *m_grid->recordset();
        dataDatabase()->Execute(QStringLiteral("DELETE FROM [tlkpCommissionScale] WHERE [ScaleID] = ")
                                    + SQLNumber(rs.Fields(QStringLiteral("ScaleID")).Value())
                                    + QStringLiteral(" AND [ScaleNum] = ") + SQLNumber(rs.Fields(QStringLiteral("ScaleNum")).Value()),
                                dao::dbFailOnError | dao::dbSeeChanges);
        m_grid->requery();
    });
}

void frmCommissionScaleHeaderAdd::windowActivated()
{
    // A range window opened from here may have added or changed a range.
    if (!m_rangesOpened) { return; }
    m_rangesOpened = false;
    guarded(QStringLiteral("frmCommissionScaleHeaderAdd.Form_Activate"), [this] { m_grid->requery(); });
}

// ---------------------------------------------------------------------------

frmCommissionScaleAdd::frmCommissionScaleAdd(QWidget* parent) : EntryWindow(rangeSettings(), parent)
{
    QWidget* page = body();
    txtScaleID = textBox(page, "ScaleID", "txtScaleID", 4);
    showLocked(txtScaleID);
    txtScaleNum = textBox(page, "ScaleNum", "txtScaleNum", 4);
    txtScaleStartRange = textBox(page, "ScaleStartRange", "txtScaleStartRange", 4);
    txtScaleEndRange = textBox(page, "ScaleEndRange", "txtScaleEndRange", 4);
    chkProRatePriorRange = boundTo(new QCheckBox(QStringLiteral("Pro Rate Prior Range"), page), "ProRatePriorRange",
                                   "chkProRatePriorRange");
    auto* amount = boundTo(new NumericEdit(page), "Amount", "txtAmount");
    txtAmount = amount;
    txtAmount->setMaxLength(8);
    txtCommissionType = textBox(page, "CommissionType", "txtCommissionType", 4);

    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("Scale ID:"), txtScaleID);
    form->addRow(QStringLiteral("Scale Num:"), txtScaleNum);
    form->addRow(QStringLiteral("Scale Start Range:"), txtScaleStartRange);
    form->addRow(QStringLiteral("Scale End Range:"), txtScaleEndRange);
    form->addRow(QString(), chkProRatePriorRange);
    form->addRow(QStringLiteral("Amount:"), txtAmount);
    form->addRow(QStringLiteral("Commission Type:"), txtCommissionType);

    cmdNew()->setText(QStringLiteral("&Save "));
    cmdClose()->setText(QStringLiteral("C&lose"));
}

qint32 frmCommissionScaleAdd::ScaleID() const { return keyValue(QStringLiteral("ScaleID")).toInt(); }

qint32 frmCommissionScaleAdd::ScaleNum() const { return keyValue(QStringLiteral("ScaleNum")).toInt(); }

bool frmCommissionScaleAdd::PostLoad(std::shared_ptr<dao::Recordset>& rsIn)
{
    if (PushedButton() != 1) {
        // A new range belongs to the opener's scale; its number is typed.
        BoundControls::setDefaultValue(txtScaleID, ScaleID());
        txtScaleNum->setFocus();
        return true;
    }
    return EntryWindow::PostLoad(rsIn);
}
