#include "reconciliation/frmSearchInv.h"

#include "core/MessageBoxes.h"
#include "core/RequireDatabase.h"
#include "core/SqlLiterals.h"
#include "core/WindowHelpers.h"
#include "core/clsData.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"

#include <QtGui/QKeyEvent>
#include <functional>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Typed letters become capitals and a double quote is dropped, as the value
// box takes them.
class SearchValueBox : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const QString text = event->text();
        if (text == QLatin1String("\"")) { return; }
        if (!text.isEmpty() && text != text.toUpper()) {
            QKeyEvent upper(event->type(), event->key(), event->modifiers(), text.toUpper(), event->isAutoRepeat(),
                            static_cast<ushort>(event->count()));
            QLineEdit::keyPressEvent(&upper);
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

void runHandler(const char* procedure, const std::function<void()>& body)
{
    try {
        body();
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromLatin1(procedure), e);
    }
}

} // namespace

frmSearchInv::frmSearchInv(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSearchInv"));
    setWindowTitle(QStringLiteral("Search Inventory"));
    cboSearchBy = new QComboBox(this);
    cboSearchBy->setObjectName(QStringLiteral("cboSearchBy"));
    txtSearchValue = new SearchValueBox(this);
    txtSearchValue->setObjectName(QStringLiteral("txtSearchValue"));
    const auto button = [this](const QString& caption, const char* name) {
        QPushButton* b = namedButton(this, caption, name);
        b->setAutoDefault(false);
        return b;
    };
    cmdClear = button(QStringLiteral("C&lear"), "cmdClear");
    cmdFilter = button(QStringLiteral("&Filter"), "cmdFilter");
    cmdSearch = button(QStringLiteral("&Search"), "cmdSearch");
    cmdCancel = button(QStringLiteral("&Cancel"), "cmdCancel");

    auto* fields = new QGridLayout;
    auto* byLabel = new QLabel(QStringLiteral("Search By"), this);
    byLabel->setBuddy(cboSearchBy);
    auto* valueLabel = new QLabel(QStringLiteral("Search Value"), this);
    valueLabel->setBuddy(txtSearchValue);
    fields->addWidget(byLabel, 0, 0);
    fields->addWidget(cboSearchBy, 0, 1);
    fields->addWidget(valueLabel, 1, 0);
    fields->addWidget(txtSearchValue, 1, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdClear, cmdFilter, cmdSearch, cmdCancel}) { buttons->addWidget(b); }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(cmdSearch, &QPushButton::clicked, this, &frmSearchInv::cmdSearch_Click);
    connect(cmdFilter, &QPushButton::clicked, this, &frmSearchInv::cmdFilter_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmSearchInv::cmdClear_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSearchInv::cmdCancel_Click);
}

frmSearchInv::~frmSearchInv() = default;

void frmSearchInv::showEvent(QShowEvent* event)
{
    loadOnce();
    QDialog::showEvent(event);
    CenterForm(*this);
}

void frmSearchInv::loadOnce()
{
    if (m_loaded) { return; }
    m_loaded = true;
    std::shared_ptr<dao::Database> db = ownOrOpenDataDatabase(m_db);
    if (!db) { raiseRuntimeError(RuntimeError::ObjectNotSet, QStringLiteral("frmSearchInv")); }
    cboSearchBy->clear();
    const auto rs = db->OpenRecordset(m_sql, dao::dbOpenSnapshot);
    for (; !rs->EOF_(); rs->MoveNext()) { cboSearchBy->addItem(rs->Fields(0).Value().toString()); }
}

QString frmSearchInv::criterion() const
{
    const QString field = cboSearchBy->currentText().trimmed();
    const QString value = txtSearchValue->text();
    if (field.isEmpty() || value.isEmpty() || !m_in) { return {}; }
    // The field must be one of the searched rows' own; the value is a
    // quoted literal whatever it holds.
    bool known = false;
    for (int i = 0; i < m_in->FieldCount(); ++i) {
        if (m_in->Fields(i).Name().compare(field, Qt::CaseInsensitive) == 0) { known = true; }
    }
    if (!known) { throw AppError(3265, QStringLiteral("DAO.Fields"), QStringLiteral("Item not found in this collection.")); }
    return u'[' + field + QStringLiteral("] LIKE ") + SQLText(u'*' + value + u'*');
}

void frmSearchInv::cmdSearch_Click()
{
    runHandler("frmSearchInv.cmdSearch_Click", [this] {
        const QString where = criterion();
        if (where.isEmpty()) { return; }
        m_in->FindFirst(where);
        if (m_in->NoMatch()) {
            MsgBox(QStringLiteral("Record Not Found!\n\n") + cboSearchBy->currentText() + QStringLiteral("  -  ")
                       + txtSearchValue->text(),
                   MsgButtons::Information, QStringLiteral("Record Not Found:"));
            return;
        }
        m_found = true;
        m_returned = QStringLiteral("Search");
        m_orderNum = static_cast<qint32>(vb::CLng(m_in->Fields(QStringLiteral("OrderNum")).Value()));
        accept();
    });
}

void frmSearchInv::cmdFilter_Click()
{
    runHandler("frmSearchInv.cmdFilter_Click", [this] {
        const QString where = criterion();
        if (where.isEmpty()) { return; }
        m_in->setFilter(where);
        m_out = m_in->OpenRecordset();
        m_returned = QStringLiteral("Filter");
        accept();
    });
}

void frmSearchInv::cmdClear_Click()
{
    runHandler("frmSearchInv.cmdClear_Click", [this] {
        m_returned = QStringLiteral("Clear");
        accept();
    });
}

void frmSearchInv::cmdCancel_Click()
{
    runHandler("frmSearchInv.cmdCancel_Click", [this] {
        m_found = false;
        m_returned = QStringLiteral("Cancel");
        reject();
    });
}
