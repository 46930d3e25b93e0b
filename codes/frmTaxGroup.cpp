#include "codes/frmTaxGroup.h"

#include "codes/CodeWindows.h"
#include "codes/TaxGroupTotals.h"
#include "codes/frmTaxGroupItemAdd.h"
#include "core/controls/BoundBox.h"
#include "core/controls/NumericEdit.h"
#include "core/entry/ChildList.h"
#include "core/entry/RecordGrid.h"
#include "core/entry/clsDAOEntry.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

namespace {

// TaxRate in the member list.
constexpr int MemberRateColumn = 4;
const QString GroupCodePrompt = QStringLiteral("Please Enter Tax Group Code:");
const QString GroupCodeTitle = QStringLiteral("Tax Group Code IS REQUIRED:");

EntryWindow::Settings groupSettings()
{
    EntryWindow::Settings s = codes::codeEntrySettings(
        QStringLiteral("frmTaxGroupAdd"), QStringLiteral("tlkpTaxGroup"),
        {{QStringLiteral("LocationNum"), KeyKind::Long, {}, {}, false, true},
         {QStringLiteral("TaxGroupCode"), KeyKind::Text, GroupCodePrompt, GroupCodeTitle}},
        QStringLiteral("Tax Group Code"));
    s.promptOnClose = true;
    return s;
}

ChildList::Settings memberListSettings()
{
    ChildList::Settings s;
    s.gridName = QStringLiteral("gridTable");
    s.caption = QStringLiteral("Tax Items");
    s.entryWindow = QStringLiteral("frmTaxGroupItemAdd");
    s.sql = codes::GroupMembersSql();
    s.parentKeys = {QStringLiteral("LocationNum"), QStringLiteral("TaxGroupCode")};
    s.rowKeys = {{QStringLiteral("TaxItemCode"), KeyKind::Text}};
    s.deleteQuestion = QStringLiteral("Do you want to DELETE this Tax Item?");
    s.modal = true;
    s.deleteProcedure = QStringLiteral("tplLst.cmdDeleteClick");
    return s;
}

// Rates in the member grid read as in the rate boxes: three decimals, to the right.
class RateColumn : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        if (vb::IsNull(value) || !vb::IsNumeric(value)) { return QStyledItemDelegate::displayText(value, locale); }
        return QString::number(vb::CDbl(value), 'f', 3);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
};

} // namespace

frmTaxGroupLst::frmTaxGroupLst(QWidget* parent)
    : ListingWindow(codes::codeListingSettings({QStringLiteral("frmTaxGroupLst"), QStringLiteral("Tax Group Listing"),
                                                QStringLiteral("tlkpTaxGroup"),
                                                {{QStringLiteral("LocationNum"), KeyKind::Long},
                                                 {QStringLiteral("TaxGroupCode"), KeyKind::Text}},
                                                QStringLiteral("Tax Group"), QStringLiteral("frmTaxGroupAdd"),
                                                codes::DeleteRule::Everyone}),
                    parent)
{
}

QVariantMap frmTaxGroupLst::newRowProperties() const
{
    return {{QStringLiteral("LocationNum"), codes::workstationLocation()},
            {QStringLiteral("TaxGroupCode"), QString()},
            {QStringLiteral("PushedButton"), 0}};
}

void frmTaxGroupLst::deleteCurrentRow(dao::Recordset& rs)
{
    const qint32 location = vb::CLng(rs.Fields(QStringLiteral("LocationNum")).Value());
    const QString code = vb::CStr(rs.Fields(QStringLiteral("TaxGroupCode")).Value());
    dao::Database& db = *rs.database();
    // A group's members go with it: left behind they would join a later
    // group of the same code unasked.
    dao::Transaction remove(db);
    codes::DeleteGroupMembers(db, location, code);
    rs.Delete();
    remove.commit();
}

frmTaxGroupAdd::frmTaxGroupAdd(QWidget* parent) : EntryWindow(groupSettings(), parent)
{
    setWindowTitle(QStringLiteral("Tax Group Code"));
    cmdNew()->setText(QStringLiteral("Sa&ve "));
    cmdClose()->setText(QStringLiteral("&Close"));

    vseHeader = new QLabel(QStringLiteral("Tax Group Setup"), body());
    vseHeader->setObjectName(QStringLiteral("vseHeader"));
    QFont bold = vseHeader->font();
    bold.setBold(true);
    bold.setPointSizeF(9.75);
    vseHeader->setFont(bold);

    txtTaxGroupCode = codes::textBox(body(), "TaxGroupCode", "txtTaxGroupCode", 30);
    chkStatus = boundTo(new QCheckBox(QStringLiteral("Status"), body()), "Status", "chkStatus");
    txtDescription = codes::textBox(body(), "Description", "txtDescription", 50);
    // The total follows the members and is stored with each change of them:
    // it is shown, never typed.
    dbTotalTaxRate = new NumericEdit(body());
    dbTotalTaxRate->setObjectName(QStringLiteral("dbTotalTaxRate"));
    dbTotalTaxRate->setDecimalPlaces(3);
    dbTotalTaxRate->setReadOnly(true);
    dbTotalTaxRate->setFocusPolicy(Qt::NoFocus);
    dbTotalTaxRate->setMaximumWidth(dbTotalTaxRate->fontMetrics().horizontalAdvance(QStringLiteral("0000.0000")) + 16);
    txtLocationNum = codes::hiddenBox(body(), "LocationNum", "txtLocationNum");

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Tax Group Code:"), body()), 0, 0);
    fields->addWidget(txtTaxGroupCode, 0, 1);
    fields->addWidget(chkStatus, 0, 2);
    fields->addWidget(new QLabel(QStringLiteral("Description:"), body()), 1, 0);
    fields->addWidget(txtDescription, 1, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("TotalTaxRate:"), body()), 2, 0);
    fields->addWidget(dbTotalTaxRate, 2, 1, Qt::AlignLeft);
    fields->setColumnStretch(1, 1);

    m_members = makeMembers();
    gridTable = m_members->grid();
    gridTable->setMinimumHeight(gridTable->verticalHeader()->defaultSectionSize() * 8);
    gridTable->setItemDelegateForColumn(MemberRateColumn, new RateColumn(gridTable));
    cmdAdd = m_members->cmdAdd();
    cmdEdit = m_members->cmdEdit();
    cmdDelete = m_members->cmdDelete();

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(vseHeader);
    layout->addLayout(fields);
    layout->addWidget(m_members, 1);
}

frmTaxGroupAdd::~frmTaxGroupAdd() = default;

ChildList* frmTaxGroupAdd::makeMembers()
{
    auto* members = new ChildList(memberListSettings(), *this, body());
    // The group's keys as the window has them: a new group's code as typed.
    members->parentKey = [this](const QString& key) {
        return key == QLatin1String("LocationNum") ? QVariant(location()) : QVariant(groupCode());
    };
    // A member needs its group's code: without one it would belong to no group.
    members->mayAdd = [this] {
        if (!txtTaxGroupCode->text().trimmed().isEmpty()) { return true; }
        MsgBox(GroupCodePrompt, MsgButtons::OKOnly | MsgButtons::Information, GroupCodeTitle);
        txtTaxGroupCode->setFocus();
        return false;
    };
    members->lineClosed = [this](QWidget& window, bool adding) {
        auto* member = qobject_cast<frmTaxGroupItemAdd*>(&window);
        const QString code = groupCode();
        if (adding && PushedButton() == 0 && member && !member->addedTaxItems().isEmpty()
            && !m_unsavedCodes.contains(code)) {
            m_unsavedCodes.append(code);
        }
    };
    // The group's total is stored with the change of its members.
    members->deleteLine = [this](dao::Recordset& line) {
        dao::Database& db = *database();
        dao::Transaction remove(db);
        codes::DeleteGroupMember(db, location(), vb::CStr(line.Fields(QStringLiteral("TaxGroupCode")).Value()),
                                 vb::CStr(line.Fields(QStringLiteral("TaxItemCode")).Value()));
        remove.commit();
    };
    connect(members, &ChildList::linesChanged, this, &frmTaxGroupAdd::showTotal);
    return members;
}

dao::RecordsetModel* frmTaxGroupAdd::membersModel() const { return m_members->grid()->rows(); }

qint32 frmTaxGroupAdd::location() const { return keyValue(QStringLiteral("LocationNum")).toInt(); }

QString frmTaxGroupAdd::groupCode() const
{
    return PushedButton() != 0 ? keyValue(QStringLiteral("TaxGroupCode")).toString() : txtTaxGroupCode->text();
}

bool frmTaxGroupAdd::PostLoad(std::shared_ptr<dao::Recordset>& rsIn)
{
    if (!EntryWindow::PostLoad(rsIn)) { return false; }
    LoadTaxGroupItems();
    // What order entry charges now.
    dbTotalTaxRate->setValue(PushedButton() != 0 ? vb::Nz(rsIn->Fields(QStringLiteral("TotalTaxRate")).Value(), 0)
                                                 : QVariant(0));
    return true;
}

void frmTaxGroupAdd::LoadTaxGroupItems() { m_members->open(); }

void frmTaxGroupAdd::showTotal()
{
    dbTotalTaxRate->setValue(QVariant::fromValue(codes::GroupTotalRate(*database(), location(), groupCode())));
}

bool frmTaxGroupAdd::WriteWithRow()
{
    return codes::writeWithSave(QStringLiteral("frmTaxGroupAdd.cmdNew_Click"), [this] {
        dao::Database& db = *entry().DBConnection();
        codes::StoreGroupTotalTaxRate(db, location(), groupCode());
        removeUnsavedMembers(db);
    });
}

bool frmTaxGroupAdd::PostSave()
{
    m_unsavedCodes.clear();
    return EntryWindow::PostSave();
}

void frmTaxGroupAdd::removeUnsavedMembers(dao::Database& db)
{
    for (const QString& code : std::as_const(m_unsavedCodes)) {
        codes::DeleteMembersWithoutGroup(db, location(), code);
        // A group of that code saved elsewhere meanwhile keeps them, and its total counts them.
        codes::StoreGroupTotalTaxRate(db, location(), code);
    }
}

void frmTaxGroupAdd::showEvent(QShowEvent* event)
{
    if (!m_shown) {
        m_shown = true;
        // The window opens wide enough to show every column of the members.
        QHeaderView* header = gridTable->horizontalHeader();
        header->setStretchLastSection(false);
        gridTable->resizeColumnsToContents();
        int width = gridTable->verticalHeader()->sizeHint().width() + 2 * gridTable->frameWidth()
            + gridTable->verticalScrollBar()->sizeHint().width();
        for (int c = 0; c < membersModel()->columnCount(); ++c) { width += gridTable->columnWidth(c); }
        header->setStretchLastSection(true);
        gridTable->setMinimumWidth(std::min(width, 960));
    }
    EntryWindow::showEvent(event);
}

void frmTaxGroupAdd::closeEvent(QCloseEvent* event)
{
    EntryWindow::closeEvent(event);
    if (!event->isAccepted() || m_unsavedCodes.isEmpty()) { return; }
    guarded(QStringLiteral("Form_Unload"), [this] {
        dao::Database& db = *database();
        dao::Transaction remove(db);
        removeUnsavedMembers(db);
        remove.commit();
        m_unsavedCodes.clear();
    });
}
