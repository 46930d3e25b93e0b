#include "codes/frmTaxGroup.h"

#include "codes/CodeWindows.h"
#include "codes/TaxGroupTotals.h"
#include "codes/frmTaxGroupItemAdd.h"
#include "core/MessageBoxes.h"
#include "core/WindowOpeners.h"
#include "core/controls/BoundBox.h"
#include "core/controls/NumericEdit.h"
#include "core/entry/clsDAOEntry.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

namespace {

const QString MemberWindow = QStringLiteral("frmTaxGroupItemAdd");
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

    auto* members = new QGroupBox(QStringLiteral("Tax Items"), body());
    m_members = new dao::RecordsetModel(this);
    gridTable = new QTableView(members);
    gridTable->setObjectName(QStringLiteral("gridTable"));
    gridTable->setModel(m_members);
    gridTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridTable->setSelectionMode(QAbstractItemView::SingleSelection);
    gridTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridTable->setAccessibleName(QStringLiteral("Tax Items"));
    gridTable->verticalHeader()->setDefaultSectionSize(gridTable->fontMetrics().height() + 6);
    gridTable->horizontalHeader()->setStretchLastSection(true);
    gridTable->setMinimumHeight(gridTable->verticalHeader()->defaultSectionSize() * 8);
    gridTable->setItemDelegateForColumn(MemberRateColumn, new RateColumn(gridTable));
    cmdAdd = new QPushButton(QStringLiteral("&Add"), members);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdEdit = new QPushButton(QStringLiteral("&Edit"), members);
    cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
    cmdDelete = new QPushButton(QStringLiteral("&Delete"), members);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    auto* memberButtons = new QHBoxLayout;
    memberButtons->addWidget(cmdAdd);
    memberButtons->addWidget(cmdEdit);
    memberButtons->addWidget(cmdDelete);
    memberButtons->addStretch(1);
    auto* memberLayout = new QVBoxLayout(members);
    memberLayout->addWidget(gridTable, 1);
    memberLayout->addLayout(memberButtons);

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(vseHeader);
    layout->addLayout(fields);
    layout->addWidget(members, 1);

    connect(cmdAdd, &QPushButton::clicked, this, &frmTaxGroupAdd::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmTaxGroupAdd::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmTaxGroupAdd::cmdDelete_Click);
    connect(gridTable, &QTableView::doubleClicked, this, &frmTaxGroupAdd::cmdEdit_Click);
    connect(gridTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.row() >= 0 && current.row() != m_members->currentRow()) { m_members->setCurrentRow(current.row()); }
            });
}

frmTaxGroupAdd::~frmTaxGroupAdd() = default;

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

void frmTaxGroupAdd::LoadTaxGroupItems()
{
    const std::shared_ptr<dao::Database> db = dataDatabase();
    if (!db) { throw AppError(91, objectName(), QStringLiteral("Object variable or With block variable not set")); }
    m_members->setRecordset(codes::OpenGroupMembers(*db, location(), groupCode()));
    while (m_members->canFetchMore(QModelIndex())) { m_members->fetchMore(QModelIndex()); }
    gridTable->resizeColumnsToContents();
    if (m_members->rowCount() > 0) {
        m_members->setCurrentRow(0);
        gridTable->setCurrentIndex(m_members->index(0, 0));
    }
}

void frmTaxGroupAdd::showTotal()
{
    dbTotalTaxRate->setValue(QVariant::fromValue(codes::GroupTotalRate(*dataDatabase(), location(), groupCode())));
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

void frmTaxGroupAdd::openMember(const QVariantMap& properties, bool adding)
{
    const std::shared_ptr<dao::Database> db = dataDatabase();
    const QString code = properties.value(QStringLiteral("TaxGroupCode")).toString();
    const bool unsaved = PushedButton() == 0;
    QStringList added;
    windowOpeners().openModal(
        MemberWindow, properties,
        [db](QWidget& window) {
            if (auto* entry = qobject_cast<EntryWindow*>(&window); entry && db) { entry->setDataDatabase(db); }
            invokeDisplay(window);
        },
        [&added](QWidget& window) {
            if (auto* member = qobject_cast<frmTaxGroupItemAdd*>(&window)) { added = member->addedTaxItems(); }
        });
    if (adding && unsaved && !added.isEmpty() && !m_unsavedCodes.contains(code)) { m_unsavedCodes.append(code); }
    LoadTaxGroupItems();
    showTotal();
}

void frmTaxGroupAdd::cmdAdd_Click()
{
    try {
        const QString code = txtTaxGroupCode->text();
        // A member needs its group's code: without one it would belong to no group.
        if (code.trimmed().isEmpty()) {
            MsgBox(GroupCodePrompt, MsgButtons::OKOnly | MsgButtons::Information, GroupCodeTitle);
            txtTaxGroupCode->setFocus();
            return;
        }
        m_refreshFlag = 0;
        openMember({{QStringLiteral("LocationNum"), location()},
                    {QStringLiteral("TaxGroupCode"), code},
                    {QStringLiteral("PushedButton"), 0}},
                   true);
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("tplLst.cmdAddClick"), e);
    }
}

void frmTaxGroupAdd::cmdEdit_Click()
{
    try {
        const std::shared_ptr<dao::Recordset> rs = m_members->recordset();
        if (!rs || (rs->BOF() && rs->EOF_())) { return; }
        if (gridTable->currentIndex().isValid()) { m_members->setCurrentRow(gridTable->currentIndex().row()); }
        const QVariantMap properties = {
            {QStringLiteral("LocationNum"), vb::CLng(rs->Fields(QStringLiteral("LocationNum")).Value())},
            {QStringLiteral("TaxGroupCode"), vb::CStr(rs->Fields(QStringLiteral("TaxGroupCode")).Value())},
            {QStringLiteral("TaxItemCode"), vb::CStr(rs->Fields(QStringLiteral("TaxItemCode")).Value())},
            {QStringLiteral("PushedButton"), 1}};
        m_refreshFlag = 1;
        openMember(properties, false);
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("tplLst.cmdEditClick"), e);
    }
}

void frmTaxGroupAdd::cmdDelete_Click()
{
    try {
        const std::shared_ptr<dao::Recordset> rs = m_members->recordset();
        if (!rs || (rs->BOF() && rs->EOF_())) { return; }
        if (gridTable->currentIndex().isValid()) { m_members->setCurrentRow(gridTable->currentIndex().row()); }
        const int answer = MsgBox(QStringLiteral("Do you want to DELETE this Tax Item?"),
                                  MsgButtons::YesNo | MsgButtons::Critical | MsgButtons::DefaultButton2,
                                  QStringLiteral("Delete Option"));
        if (answer != MsgAnswer::Yes) { return; }
        const QString code = vb::CStr(rs->Fields(QStringLiteral("TaxGroupCode")).Value());
        const QString item = vb::CStr(rs->Fields(QStringLiteral("TaxItemCode")).Value());
        dao::Database& db = *dataDatabase();
        dao::Transaction remove(db);
        codes::DeleteGroupMember(db, location(), code, item);
        remove.commit();
        LoadTaxGroupItems();
        showTotal();
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("tplLst.cmdDeleteClick"), e);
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
        for (int c = 0; c < m_members->columnCount(); ++c) { width += gridTable->columnWidth(c); }
        header->setStretchLastSection(true);
        gridTable->setMinimumWidth(std::min(width, 960));
    }
    EntryWindow::showEvent(event);
}

void frmTaxGroupAdd::windowActivated()
{
    if (m_refreshFlag != 0) { return; }
    try {
        LoadTaxGroupItems();
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmTaxGroupAdd.Form_Activate"), e);
    }
}

void frmTaxGroupAdd::closeEvent(QCloseEvent* event)
{
    EntryWindow::closeEvent(event);
    if (!event->isAccepted() || m_unsavedCodes.isEmpty()) { return; }
    try {
        dao::Database& db = *dataDatabase();
        dao::Transaction remove(db);
        removeUnsavedMembers(db);
        remove.commit();
        m_unsavedCodes.clear();
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmTaxGroupAdd.Form_Unload"), e);
    }
}
