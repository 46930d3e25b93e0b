#include "core/entry/EntryWindow.h"

#include "core/MessageBoxes.h"
#include "core/SqlLiterals.h"
#include "core/clsData.h"
#include "core/entry/RowWriter.h"
#include "core/entry/clsDAOEntry.h"
#include "core/funcDAOResultset.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

class WaitPointer {
public:
    WaitPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer() { QApplication::restoreOverrideCursor(); }
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;
};

} // namespace

EntryWindow::EntryWindow(Settings settings, QWidget* parent)
    : QWidget(parent), m_settings(std::move(settings)), m_entry(std::make_unique<clsDAOEntry>())
{
    setObjectName(m_settings.windowName);
    m_entry->setDBEntryForm(this);
    setKeyValue(m_settings.keyKind == KeyKind::Number ? QVariant(-1) : QVariant(QString()));

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("vseBody"));
    m_cmdNew = new QPushButton(QStringLiteral("Sa&ve"), this);
    m_cmdNew->setObjectName(QStringLiteral("cmdNew"));
    m_cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cmdNew);
    buttons->addWidget(m_cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_body, 1);
    layout->addLayout(buttons);

    connect(m_cmdNew, &QPushButton::clicked, this, &EntryWindow::Save);
    connect(m_cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

EntryWindow::~EntryWindow() = default;

QVariant EntryWindow::keyValue() const { return property(m_settings.keyField.toUtf8().constData()); }

void EntryWindow::setKeyValue(const QVariant& key) { setProperty(m_settings.keyField.toUtf8().constData(), key); }

void EntryWindow::setDataDatabase(std::shared_ptr<dao::Database> db) { m_db = std::move(db); }

std::shared_ptr<dao::Database> EntryWindow::dataDatabase() const
{
    if (m_db) { return m_db; }
    return gclsData ? gclsData->dbData() : nullptr;
}

void EntryWindow::setKeyBox(QLineEdit* box)
{
    m_keyBox = box;
    if (!box || m_settings.counterCode.isEmpty()) { return; }
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setMaxLength(8);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, QColor(0xE0, 0xE0, 0xE0));
    box->setPalette(p);
}

QString EntryWindow::rowSql() const
{
    const QVariant key = keyValue();
    const QString literal = m_settings.keyKind == KeyKind::Number ? SQLNumber(key) : SQLText(key);
    return QStringLiteral("SELECT * FROM ") + RowWriter::sqlName(m_settings.table) + QStringLiteral(" WHERE ")
        + RowWriter::sqlName(m_settings.keyField) + QStringLiteral(" = ") + literal;
}

QString EntryWindow::editCaption() const
{
    return QStringLiteral("Edit ") + m_settings.keyField + QStringLiteral(": ") + keyValue().toString();
}

QString EntryWindow::newCaption() const { return QStringLiteral("Enter New ") + m_settings.recordKind; }

bool EntryWindow::PostLoad(std::shared_ptr<dao::Recordset>& rsIn)
{
    if (m_pushedButton == 0) { return true; }
    // A key that names no row: there is no stored row to edit.
    if (!rsIn || (rsIn->BOF() && rsIn->EOF_())) { return false; }
    m_entry->AddColumn(m_settings.keyField, rsIn->Fields(m_settings.keyField),
                       m_settings.keyKind == KeyKind::Number ? dao::dbLong : dao::dbText, true, true);
    return true;
}

bool EntryWindow::PostSave()
{
    Display();
    return true;
}

void EntryWindow::Display()
{
    try {
        m_entry->setDBConnection(dataDatabase());
        m_entry->Bind(m_settings.table, rowSql(), this, m_settings.table, QString());
        if (m_pushedButton != 0) {
            m_entry->ShowCurrentRecord();
            setWindowTitle(editCaption());
        } else {
            m_entry->AddNew();
            setWindowTitle(newCaption());
        }
        if (m_settings.promptOnClose) { m_entry->ResetDataChanged(); }
    } catch (const std::exception& e) {
        ShowErrorBox(m_settings.windowName + QStringLiteral(".Display"), e);
    }
}

void EntryWindow::Save()
{
    const WaitPointer hourglass;
    try {
        if (m_pushedButton == 0) {
            if (!m_settings.counterCode.isEmpty()) {
                const std::shared_ptr<dao::Database> db = dataDatabase();
                if (!db) {
                    throw AppError(91, m_settings.windowName, QStringLiteral("Object variable or With block variable not set"));
                }
                const long key = GetNextID(*db, QStringLiteral("tblUniqueID"), m_settings.counterCode);
                setKeyValue(static_cast<qint32>(key));
                if (m_keyBox) { m_keyBox->setText(QString::number(key)); }
            } else {
                const QString typed = m_keyBox ? m_keyBox->text() : QString();
                if (typed.trimmed().isEmpty()) {
                    MsgBox(m_settings.keyPrompt, MsgButtons::OKOnly | MsgButtons::Information, m_settings.keyPromptTitle);
                    if (m_keyBox) { m_keyBox->setFocus(); }
                    return;
                }
                setKeyValue(m_settings.keyKind == KeyKind::Number ? QVariant(typed.trimmed().toInt()) : QVariant(typed));
            }
            m_pushedButton = 1;
        }
        m_entry->Update();
    } catch (const std::exception& e) {
        ShowErrorBox(m_settings.windowName + QStringLiteral(".cmdNew_Click"), e);
    }
}

void EntryWindow::closeEvent(QCloseEvent* event)
{
    if (!m_settings.promptOnClose || m_pushedButton != 1) {
        QWidget::closeEvent(event);
        return;
    }
    bool changed = false;
    try {
        changed = m_entry->CheckDataChanged();
    } catch (const std::exception& e) {
        // No snapshot to compare with (Display failed early): nothing to save.
        ShowErrorBox(m_settings.windowName + QStringLiteral(".Form_Unload"), e);
    }
    if (!changed) {
        QWidget::closeEvent(event);
        return;
    }
    switch (m_entry->SaveRecord(true)) {
    case MsgAnswer::Yes:
        m_entry->Update();
        QWidget::closeEvent(event);
        return;
    case MsgAnswer::No: QWidget::closeEvent(event); return;
    default: event->ignore(); return;
    }
}
