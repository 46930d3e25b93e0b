#include "core/entry/ChildList.h"

#include "core/DatabaseReopen.h"
#include "core/MessageBoxes.h"
#include "core/WindowOpeners.h"
#include "core/entry/RecordGrid.h"
#include "core/entry/clsDAOEntry.h"
#include "core/entry/TemplateWindow.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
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
    if (m_settings.caption.isEmpty()) { setFlat(true); }
    m_grid = new RecordGrid(m_settings.columns, this);
    m_grid->setObjectName(m_settings.gridName);
    m_grid->setAccessibleName(m_settings.caption);
    if (!m_settings.shownFields.isEmpty()) { m_grid->setShownFields(m_settings.shownFields); }
    m_cmdAdd = makeButton(m_settings.addButton, QStringLiteral("Add"));
    m_cmdEdit = makeButton(m_settings.editButton, QStringLiteral("Edit"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdAdd);
    buttons->addWidget(m_cmdEdit);
    if (!m_settings.deleteQuestion.isEmpty()) {
        m_cmdDelete = makeButton(m_settings.deleteButton, QStringLiteral("Delete"));
        buttons->addWidget(m_cmdDelete);
        connect(m_cmdDelete, &QPushButton::clicked, this, &ChildList::remove);
    }
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    if (m_settings.caption.isEmpty()) { layout->setContentsMargins(0, 0, 0, 0); }
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    connect(m_cmdAdd, &QPushButton::clicked, this, &ChildList::add);
    connect(m_cmdEdit, &QPushButton::clicked, this, &ChildList::edit);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &ChildList::edit);

    // A line window opened from here may have changed the lines.
    TemplateWindow::onActivated(m_parent, [this] {
        if (!m_lineOpened) { return; }
        m_lineOpened = false;
        m_parent.guarded(QStringLiteral("Form_Activate"), [this] {
            requery();
            Q_EMIT linesChanged();
        });
    });
    // The lines are let go while the databases are closed for a re-open, and
    // read again from the databases open afterwards.
    DatabaseReopen& reopen = DatabaseReopen::notifier();
    connect(&reopen, &DatabaseReopen::closing, this, &ChildList::close);
    connect(&reopen, &DatabaseReopen::reopened, this, [this] {
        m_parent.guarded(QStringLiteral("Form_Activate"), [this] { open(); });
    });
}

ChildList::~ChildList() = default;

QPushButton* ChildList::makeButton(const Button& button, const QString& action)
{
    auto* b = new QPushButton(button.caption, this);
    b->setObjectName(button.name.isEmpty() ? m_settings.buttonStem + action : button.name);
    return b;
}

QVariantMap ChildList::parentKeyValues() const
{
    QVariantMap values;
    for (const QString& key : m_settings.parentKeys) {
        values.insert(key, parentKey ? parentKey(key) : m_parent.keyValue(key));
    }
    return values;
}

void ChildList::open()
{
    const std::shared_ptr<dao::Database> db = m_parent.database();
    m_openedKeys = parentKeyValues();
    m_grid->open(*db, statement ? statement(*db) : m_settings.sql, dao::dbOpenDynaset, m_openedKeys);
}

void ChildList::requery()
{
    // A header whose keys changed since (a new header's typed key) has other lines.
    if (parentKeyValues() != m_openedKeys || !m_grid->recordset()) {
        open();
        return;
    }
    m_grid->requery();
}

void ChildList::close() { m_grid->close(); }

void ChildList::openLine(const QVariantMap& properties, bool adding)
{
    const bool rereads = adding || m_settings.editRereads;
    m_lineOpened = rereads;
    const QPointer<ChildList> self(this);
    const auto linesAgain = [self] {
        if (!self) { return; }
        self->m_parent.guarded(QStringLiteral("Form_Activate"), [&self] {
            self->requery();
            Q_EMIT self->linesChanged();
        });
    };
    const auto shown = [this, adding](QWidget& window) {
        if (lineShown) { lineShown(window, adding); }
    };
    if (m_settings.modal) {
        windowOpeners().openModal(
            m_settings.entryWindow, properties,
            [this, &shown](QWidget& window) {
                if (auto* entry = qobject_cast<EntryWindow*>(&window)) { entry->setDataDatabase(m_parent.dataDatabase()); }
                invokeDisplay(window);
                shown(window);
            },
            [this, adding](QWidget& window) {
                if (lineClosed) { lineClosed(window, adding); }
            });
        m_lineOpened = false;
        if (rereads) { linesAgain(); }
        return;
    }
    openEntryWindow(m_settings.entryWindow, properties, m_parent.dataDatabase(), [linesAgain, shown, rereads](QWidget& window) {
        if (rereads) { QObject::connect(&window, &QObject::destroyed, linesAgain); }
        shown(window);
    });
}

void ChildList::add()
{
    m_parent.guarded(m_settings.addProcedure, [this] {
        if (mayAdd) {
            if (!mayAdd()) { return; }
        } else if (m_parent.PushedButton() != 1) {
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
        openLine(properties, true);
    }, false);
}

void ChildList::edit()
{
    m_parent.guarded(m_settings.editProcedure, [this] {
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
        openLine(properties, false);
    }, false);
}

void ChildList::remove()
{
    m_parent.guarded(m_settings.deleteProcedure, [this] {
        if (!m_grid->toSelectedRow()) { return; }
        const int answer = MsgBox(m_settings.deleteQuestion,
                                  MsgButtons::YesNo | MsgButtons::Critical | MsgButtons::DefaultButton2,
                                  m_settings.deleteTitle);
        if (answer != MsgAnswer::Yes) { return; }
        dao::Recordset& rs = *m_grid->recordset();
        if (mayDelete && !mayDelete(rs)) { return; }
        if (deleteLine) {
            deleteLine(rs);
        } else {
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
            rs.database()->Execute(QStringLiteral("DELETE FROM [") + m_settings.deleteTable
                                       + QStringLiteral("] WHERE ") + where.join(QStringLiteral(" AND ")),
                                   values);
        }
        requery();
        Q_EMIT linesChanged();
    });
}
