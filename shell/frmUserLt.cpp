#include "shell/frmUserLt.h"

#include "core/DatabaseReopen.h"
#include "core/RequireDatabase.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "core/controls/KeyboardOrder.h"
#include "core/entry/TemplateWindow.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"
#include "shell/UserAccounts.h"
#include "shell/WindowData.h"
#include "shell/frmUsrMn.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

namespace {

const QString Columns = QStringLiteral("SELECT [UserID] AS [User ID], [LastName] AS [Last Name], "
                                       "[FirstName] AS [First Name], [LocationNum] AS [Location] FROM [Users]");
const QString UserIDColumn = QStringLiteral("User ID");
const QString LocationColumn = QStringLiteral("Location");
const QString MaintenanceWindow = QStringLiteral("frmUsrMn");

constexpr int OpeningRows = 15;

std::shared_ptr<dao::Database> systemDatabase()
{
    return requireSystemDatabase(QStringLiteral("frmUserLt"));
}

users::UserAccounts accountsOf(dao::Database& system)
{
    return users::UserAccounts(system, *gclsData);
}

users::UserKey ownKey()
{
    return {qint16(gclsData->LocationNum()), gsUserID};
}

// The key of the row a maintenance window last wrote or was opened on.
users::UserKey keyOf(const QWidget& maintenance)
{
    return {qint16(maintenance.property("LocationNum").toInt()), maintenance.property("UserID").toString()};
}

} // namespace

frmUserLt::frmUserLt(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmUserLt"));
    setWindowTitle(QStringLiteral("User Listing"));

    m_model = new dao::RecordsetModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("tgUserListing"));
    m_grid->setAccessibleName(windowTitle());
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->horizontalHeader()->setStretchLastSection(true);

    auto button = [this](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    m_cmdAdd = button(QStringLiteral("A&dd User"), "cmdAdd");
    m_cmdEdit = button(QStringLiteral("&Edit User"), "cmdEdit");
    m_cmdDelete = button(QStringLiteral("De&lete User"), "cmdDelete");
    m_cmdClose = button(QStringLiteral("&Close"), "cmdClose");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdAdd);
    buttons->addWidget(m_cmdEdit);
    buttons->addWidget(m_cmdDelete);
    buttons->addStretch(1);
    buttons->addWidget(m_cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    connect(m_cmdAdd, &QPushButton::clicked, this, &frmUserLt::cmdAdd_Click);
    connect(m_cmdEdit, &QPushButton::clicked, this, &frmUserLt::cmdEdit_Click);
    connect(m_cmdDelete, &QPushButton::clicked, this, &frmUserLt::cmdDelete_Click);
    connect(m_cmdClose, &QPushButton::clicked, this, &frmUserLt::cmdClose_Click);
    connect(m_grid, &QTableView::doubleClicked, this, &frmUserLt::cmdEdit_Click);
    // The databases closed and opened again (a restore, Set Preferences):
    // the rows are let go, and read again, with the rights of the user's row
    // as the data opened then holds it, the same user chosen.
    connect(&DatabaseReopen::notifier(), &DatabaseReopen::closing, this, [this] {
        const std::optional<users::UserKey> chosen = currentKey();
        m_chosenBeforeReopen = chosen ? std::make_unique<users::UserKey>(*chosen) : nullptr;
        m_model->setRecordset(nullptr);
    });
    connect(&DatabaseReopen::notifier(), &DatabaseReopen::reopened, this, [this] {
        if (!m_loaded) { return; }
        run("Form_Activate", [this] {
            readRights();
            showRows();
            if (m_chosenBeforeReopen) { selectRow(*m_chosenBeforeReopen); }
        });
    });
}

frmUserLt::~frmUserLt() = default;

void frmUserLt::run(const char* procedure, const std::function<void()>& action)
{
    windowData::run(objectName(), procedure, action);
}

void frmUserLt::showEvent(QShowEvent* event)
{
    Form_Load();
    QWidget::showEvent(event);
    if (m_placed) { return; }
    m_placed = true;
    arrangeForKeyboard(*this);
    m_grid->resizeColumnsToContents();
    int width = m_grid->verticalHeader()->sizeHint().width() + 2 * m_grid->frameWidth() + 40;
    for (int c = 0; c < m_model->columnCount(); ++c) { width += std::max(m_grid->columnWidth(c), 120); }
    const int height = sizeHint().height() - m_grid->sizeHint().height() + m_grid->horizontalHeader()->sizeHint().height()
        + OpeningRows * m_grid->verticalHeader()->defaultSectionSize() + 2 * m_grid->frameWidth();
    TemplateWindow::placeOnOpening(*this, QSize(std::max(width, sizeHint().width()), height));
}

void frmUserLt::closeEvent(QCloseEvent* event)
{
    TemplateWindow::rememberPlace(*this);
    QWidget::closeEvent(event);
}

void frmUserLt::Form_Load()
{
    if (m_loaded) { return; }
    m_loaded = true;
    // Until the own row says otherwise, the window grants nothing.
    m_cmdAdd->setEnabled(false);
    m_cmdDelete->setEnabled(false);
    run("Form_Load", [this] {
        readRights();
        showRows();
    });
}

void frmUserLt::readRights()
{
    m_userSetup = false;
    m_cmdAdd->setEnabled(false);
    m_cmdDelete->setEnabled(false);
    const auto system = systemDatabase();
    const std::optional<QVariantMap> own = accountsOf(*system).read(ownKey());
    if (!own) { dao::raise(dao::Err::NoCurrentRecord); }
    const QVariant userSetup = own->value(QStringLiteral("MODUSERSETUP"));
    m_userSetup = userSetup.isValid() && !vb::IsNull(userSetup) && vb::CBool(userSetup);
    m_cmdAdd->setEnabled(m_userSetup);
    m_cmdDelete->setEnabled(m_userSetup);
}

void frmUserLt::showRows()
{
    const auto system = systemDatabase();
    const users::UserKey own = ownKey();
    const auto rs = m_userSetup
        ? system->OpenRecordset(Columns + QStringLiteral(" ORDER BY [UserID], [LocationNum]"), dao::dbOpenSnapshot)
        : system->OpenRecordset(Columns + QStringLiteral(" WHERE [UserID] = :user AND [LocationNum] = :location"),
                                dao::dbOpenSnapshot, 0,
                                {{QStringLiteral("user"), own.userID}, {QStringLiteral("location"), qint32(own.locationNum)}});
    m_model->setRecordset(rs);
    while (m_model->canFetchMore(QModelIndex())) { m_model->fetchMore(QModelIndex()); }
    if (m_model->rowCount() > 0) { m_grid->setCurrentIndex(m_model->index(0, 0)); }
}

std::optional<users::UserKey> frmUserLt::currentKey() const
{
    const auto rs = m_model->recordset();
    const int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : 0;
    if (!rs || m_model->rowCount() == 0) { return std::nullopt; }
    m_model->setCurrentRow(row);
    const QVariant location = rs->Fields(LocationColumn).Value();
    return users::UserKey{qint16(vb::CInt(location)), vb::CStr(rs->Fields(UserIDColumn).Value())};
}

void frmUserLt::selectRow(const users::UserKey& key)
{
    const auto rs = m_model->recordset();
    for (int row = 0; rs && row < m_model->rowCount(); ++row) {
        m_model->setCurrentRow(row);
        const users::UserKey shown{qint16(vb::CInt(rs->Fields(LocationColumn).Value())),
                                   vb::CStr(rs->Fields(UserIDColumn).Value())};
        if (users::sameKey(shown, key)) {
            m_grid->setCurrentIndex(m_model->index(row, 0));
            return;
        }
    }
}

void frmUserLt::followSaves(QWidget& maintenance, const char* procedure)
{
    auto* window = qobject_cast<frmUsrMn*>(&maintenance);
    if (!window) { return; }
    connect(window, &frmUsrMn::saved, this, [this, window, procedure] {
        run(procedure, [this, window] {
            showRows();
            selectRow(keyOf(*window));
        });
    });
}

void frmUserLt::cmdAdd_Click()
{
    run("cmdAdd_Click", [this] {
        std::optional<users::UserKey> added;
        windowOpeners().openModal(
            MaintenanceWindow, {{QStringLiteral("PushedButton"), QStringLiteral("Add")}, {QStringLiteral("UserSetup"), m_userSetup}},
            [this](QWidget& window) { followSaves(window, "cmdAdd_Click"); }, [&added](QWidget& window) {
                // A saved new user leaves the window editing his row.
                if (window.property("PushedButton").toString() == QLatin1String("Edit")) { added = keyOf(window); }
            });
        showRows();
        if (added) { selectRow(*added); }
    });
}

void frmUserLt::cmdEdit_Click()
{
    run("cmdEdit_Click", [this] {
        const std::optional<users::UserKey> key = currentKey();
        if (!key) { return; }
        const bool manager = users::isSystemAccount(key->userID);
        windowOpeners().openModal(MaintenanceWindow,
                                  {{QStringLiteral("PushedButton"), QStringLiteral("Edit")},
                                   {QStringLiteral("UserSetup"), m_userSetup},
                                   {QStringLiteral("UserID"), key->userID},
                                   {QStringLiteral("LocationNum"), QVariant::fromValue(key->locationNum)}},
                                  [this, manager](QWidget& window) {
                                      followSaves(window, "cmdEdit_Click");
                                      for (const char* box : {"txtUserID", "txtFirstName", "txtLastName"}) {
                                          if (auto* edit = window.findChild<QLineEdit*>(QLatin1String(box))) {
                                              edit->setEnabled(!manager);
                                          }
                                      }
                                  });
        showRows();
        selectRow(*key);
    });
}

void frmUserLt::cmdDelete_Click()
{
    run("cmdDelete_Click", [this] {
        const std::optional<users::UserKey> key = currentKey();
        if (!key) { return; }
        const auto system = systemDatabase();
        users::UserAccounts accounts = accountsOf(*system);
        if (const auto refused = accounts.deleteRefusal(*key)) {
            MsgBox(refused->message, MsgButtons::OKOnly | MsgButtons::Information, refused->title);
            return;
        }
        QString question = QStringLiteral("Do you want to DELETE this User?\n\nUser ID:  ") + key->userID;
        if (const QStringList where = accounts.loggedInAt(*key); !where.isEmpty()) {
            question += QStringLiteral("\n\n%1 is logged in now (%2). Deleting the user ends that work on the shop's "
                                       "server at once: what was not saved there is lost.")
                            .arg(key->userID, where.join(QStringLiteral(", ")));
        }
        const int answer = MsgBox(question,
                                  MsgButtons::YesNo | MsgButtons::Critical | MsgButtons::DefaultButton2,
                                  QStringLiteral("Delete Option"));
        if (answer != MsgAnswer::Yes) { return; }
        const int row = m_grid->currentIndex().row();
        if (const auto refused = accounts.remove(*key)) {
            MsgBox(refused->message, MsgButtons::OKOnly | MsgButtons::Information, refused->title);
            return;
        }
        showRows();
        if (m_model->rowCount() > 0) {
            m_grid->setCurrentIndex(m_model->index(std::clamp(row, 0, m_model->rowCount() - 1), 0));
        }
    });
}

void frmUserLt::cmdClose_Click()
{
    TemplateWindow::closeWithFrame(*this);
}
