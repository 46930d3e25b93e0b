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
#include "core/entry/ChildList.h"
#include "core/entry/RecordGrid.h"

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

// The ranges of the scale shown; a new scale (-1) shows none, and takes
// ranges once it is saved.
ChildList::Settings rangesSettings()
{
    ChildList::Settings s;
    s.gridName = QStringLiteral("gridTable");
    s.caption = QStringLiteral("Comission Scales");
    s.entryWindow = QStringLiteral("frmCommissionScaleAdd");
    s.sql = QStringLiteral("SELECT * FROM [tlkpCommissionScale] WHERE [ScaleID] = :ScaleID");
    s.parentKeys = {QStringLiteral("ScaleID")};
    s.rowKeys = {{QStringLiteral("ScaleNum"), KeyKind::Integer}};
    s.deleteTable = QStringLiteral("tlkpCommissionScale");
    s.deleteQuestion = kDeleteQuestion;
    return s;
}

void showLocked(QLineEdit* box)
{
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    QPalette grey = box->palette();
    grey.setColor(QPalette::Base, grey.color(QPalette::Window));
    box->setPalette(grey);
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

    m_ranges = new ChildList(rangesSettings(), *this, page);
    // Room for the range columns without scrolling.
    m_ranges->grid()->setMinimumSize(560, 180);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    layout->addWidget(m_ranges, 1);

    cmdNew()->setText(QStringLiteral("Sa&ve "));
}

frmCommissionScaleHeaderAdd::~frmCommissionScaleHeaderAdd() = default;

qint32 frmCommissionScaleHeaderAdd::ScaleID() const { return keyValue().toInt(); }

bool frmCommissionScaleHeaderAdd::PostLoad(std::shared_ptr<dao::Recordset>& rsIn)
{
    if (!EntryWindow::PostLoad(rsIn)) { return false; }
    m_ranges->open();
    return true;
}

RecordGrid* frmCommissionScaleHeaderAdd::gridTable() const { return m_ranges->grid(); }

QPushButton* frmCommissionScaleHeaderAdd::cmdAdd() const { return m_ranges->cmdAdd(); }

QPushButton* frmCommissionScaleHeaderAdd::cmdEdit() const { return m_ranges->cmdEdit(); }

QPushButton* frmCommissionScaleHeaderAdd::cmdDelete() const { return m_ranges->cmdDelete(); }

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
