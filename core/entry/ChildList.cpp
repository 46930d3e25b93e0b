#include "core/entry/ChildList.h"

#include "core/DatabaseReopen.h"
#include "core/MessageBoxes.h"
#include "core/WaitCursor.h"
#include "core/WindowOpeners.h"
#include "core/entry/RecordGrid.h"
#include "core/entry/clsDAOEntry.h"
#include "core/entry/TemplateWindow.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

QVariant newLineKey(KeyKind kind) { return kind == KeyKind::Text ? QVariant(QString()) : QVariant(-1); }

} // namespace

ChildList::ChildList(Settings settings, EntryWindow& parent, QWidget* parentWidget)
    : QGroupBox(settings.caption, parentWidget ? parentWidget : &parent), m_settings(std::move(settings)), m_parent(parent)
{
    m_grid = new RecordGrid(m_settings.columns, this);
    m_grid->setObjectName(m_settings.gridName);
    m_grid->setAccessibleName(m_settings.caption);
    m_cmdAdd = new QPushButton(QStringLiteral("&Add"), this);
    m_cmdAdd->setObjectName(m_settings.buttonStem + QStringLiteral("Add"));
    m_cmdEdit = new QPushButton(QStringLiteral("&Edit"), this);
    m_cmdEdit->setObjectName(m_settings.buttonStem + QStringLiteral("Edit"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdAdd);
    buttons->addWidget(m_cmdEdit);
    if (!m_settings.deleteTable.isEmpty()) {
        m_cmdDelete = new QPushButton(QStringLiteral("&Delete"), this);
        m_cmdDelete->setObjectName(m_settings.buttonStem + QStringLiteral("Delete"));
        buttons->addWidget(m_cmdDelete);
        connect(m_cmdDelete, &QPushButton::clicked, this, &ChildList::remove);
    }
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    connect(m_cmdAdd, &QPushButton::clicked, this, &ChildList::add);
    connect(m_cmdEdit, &QPushButton::clicked, this, &ChildList::edit);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &ChildList::edit);

    // A line window opened from here may have changed the lines.
    TemplateWindow::onActivated(m_parent, [this] {
        if (!m_lineOpened) { return; }
        m_lineOpened = false;
        guarded(m_parent.settings().windowName + QStringLiteral(".Form_Activate"), [this] {
            requery();
            Q_EMIT linesChanged();
        });
    });
    // The lines are let go while the databases are closed for a re-open, and
    // read again from the databases open afterwards.
    DatabaseReopen& reopen = DatabaseReopen::notifier();
    connect(&reopen, &DatabaseReopen::closing, this, &ChildList::close);
    connect(&reopen, &DatabaseReopen::reopened, this, [this] {
        guarded(m_parent.settings().windowName + QStringLiteral(".Form_Activate"), [this] { open(); });
    });
}

ChildList::~ChildList() = default;

QVariantMap ChildList::parentKeyValues() const
{
    QVariantMap values;
    for (const QString& key : m_settings.parentKeys) { values.insert(key, m_parent.keyValue(key)); }
    return values;
}

void ChildList::open()
{
    const std::shared_ptr<dao::Database> db = m_parent.dataDatabase();
    if (!db) { throw AppError(91, m_parent.objectName(), QStringLiteral("Object variable or With block variable not set")); }
    m_grid->open(*db, m_settings.sql, dao::dbOpenDynaset, parentKeyValues());
}

void ChildList::requery() { m_grid->requery(); }

void ChildList::close() { m_grid->close(); }

void ChildList::guarded(const QString& procedure, const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        ShowErrorBox(procedure, e);
    }
}

void ChildList::openLine(const QVariantMap& properties)
{
    m_lineOpened = true;
    const QPointer<ChildList> self(this);
    const auto linesAgain = [self] {
        if (!self) { return; }
        self->guarded(self->m_parent.settings().windowName + QStringLiteral(".Form_Activate"), [&self] {
            self->requery();
            Q_EMIT self->linesChanged();
        });
    };
    if (m_settings.modal) {
        windowOpeners().openModal(m_settings.entryWindow, properties, [this](QWidget& window) {
            if (auto* entry = qobject_cast<EntryWindow*>(&window)) { entry->setDataDatabase(m_parent.dataDatabase()); }
            invokeDisplay(window);
        });
        m_lineOpened = false;
        linesAgain();
        return;
    }
    openEntryWindow(m_settings.entryWindow, properties, m_parent.dataDatabase(), [linesAgain](QWidget& window) {
        QObject::connect(&window, &QObject::destroyed, linesAgain);
    });
}

void ChildList::add()
{
    guarded(m_settings.addProcedure, [this] {
        if (m_parent.PushedButton() != 1) {
            if (!m_settings.saveParentFirst.isEmpty()) {
                MsgBox(m_settings.saveParentFirst, MsgButtons::Information, m_settings.saveParentFirstTitle);
            }
            return;
        }
        QVariantMap properties = parentKeyValues();
        for (const EntryWindow::KeyField& key : m_settings.rowKeys) { properties.insert(key.name, newLineKey(key.kind)); }
        properties.insert(QStringLiteral("PushedButton"), 0);
        if (lineProperties) { lineProperties(properties, true); }
        if (m_settings.savesParentChanges && m_parent.entry().CheckDataChanged()) { m_parent.saveRecord(); }
        openLine(properties);
    });
}

void ChildList::edit()
{
    guarded(m_settings.editProcedure, [this] {
        if (!m_grid->toSelectedRow()) { return; }
        // The line selected now, whatever saving the header does to the grid.
        const std::shared_ptr<dao::Recordset> rs = m_grid->recordset();
        QVariantMap properties = parentKeyValues();
        for (const EntryWindow::KeyField& key : m_settings.rowKeys) {
            properties.insert(key.name, rs->Fields(key.name).Value());
        }
        properties.insert(QStringLiteral("PushedButton"), 1);
        if (lineProperties) { lineProperties(properties, false); }
        if (m_settings.savesParentChanges && m_parent.entry().CheckDataChanged()) { m_parent.saveRecord(); }
        openLine(properties);
    });
}

void ChildList::remove()
{
    const WaitCursor hourglass;
    guarded(m_settings.deleteProcedure, [this] {
        if (!m_grid->toSelectedRow()) { return; }
        const int answer = MsgBox(m_settings.deleteQuestion,
                                  MsgButtons::YesNo | MsgButtons::Critical | MsgButtons::DefaultButton2,
                                  m_settings.deleteTitle);
        if (answer != MsgAnswer::Yes) { return; }
        dao::Recordset& rs = *m_grid->recordset();
        if (mayDelete && !mayDelete(rs)) { return; }
        // The line's keys as the line shows them: the header's and its own.
        QStringList where;
        QVariantMap values;
        const auto keep = [&](const QString& name) {
            const QString parameter = QStringLiteral("k%1").arg(values.size());
            where << u'[' + name + QStringLiteral("] = :") + parameter;
            values.insert(parameter, rs.Fields(name).Value());
        };
        for (const QString& key : m_settings.parentKeys) { keep(key); }
        for (const EntryWindow::KeyField& key : m_settings.rowKeys) { keep(key.name); }
        rs.database()->Execute(QStringLiteral("DELETE FROM [") + m_settings.deleteTable + QStringLiteral("] WHERE ")
                                   + where.join(QStringLiteral(" AND ")),
                               values);
        requery();
        Q_EMIT linesChanged();
    });
}
