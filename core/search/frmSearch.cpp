#include "core/search/frmSearch.h"

#include "core/MessageBoxes.h"
#include "core/RequireDatabase.h"
#include "core/clsData.h"
#include "core/controls/GridCombo.h"
#include "core/funcDAOResultset.h"
#include "core/funcString.h"
#include "core/search/SearchCriterion.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

const QString ErrorProcedure = QStringLiteral("fldStatusFilterCloseUpErr");

bool isPhoneCharacter(QChar c)
{
    return c == QChar(8) || c == u'(' || c == u')' || c == u'-' || c == u'/' || (c >= u'0' && c <= u'9') || c == u'X'
        || c == u'x' || c == u'.' || c == u' ';
}

// Moves the recordset to its first row that meets the criterion. The engine
// finds it by one statement in the recordset's own order (through the index
// the criterion or the order can use) and reads the listing's rows only as far
// as that row. False when no row meets it.
bool moveToFirstMatch(dao::Recordset& rs, const QString& criterion)
{
    rs.FindFirst(criterion);
    return !rs.NoMatch();
}

} // namespace

frmSearch::frmSearch(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(QStringLiteral("Search "));
    setModal(true);

    auto* lblSearchBy = new QLabel(QStringLiteral("Search By"), this);
    m_cboSearchBy = new GridCombo(this);
    m_cboSearchBy->setObjectName(QStringLiteral("cboSearchBy"));
    lblSearchBy->setBuddy(m_cboSearchBy);

    m_vseText = new QWidget(this);
    m_vseText->setObjectName(QStringLiteral("vseText"));
    auto* textLayout = new QHBoxLayout(m_vseText);
    textLayout->setContentsMargins(0, 0, 0, 0);
    auto* lblSearchValue = new QLabel(QStringLiteral("Search Value"), m_vseText);
    m_txtSearchValue = new QLineEdit(m_vseText);
    m_txtSearchValue->setObjectName(QStringLiteral("txtSearchValue"));
    lblSearchValue->setBuddy(m_txtSearchValue);
    textLayout->addWidget(lblSearchValue);
    textLayout->addWidget(m_txtSearchValue, 1);

    m_vsePhone = new QWidget(this);
    m_vsePhone->setObjectName(QStringLiteral("vsePhone"));
    auto* phoneLayout = new QHBoxLayout(m_vsePhone);
    phoneLayout->setContentsMargins(0, 0, 0, 0);
    auto addPhoneBox = [&](const QString& name, const QString& label, int length) {
        auto* caption = new QLabel(label, m_vsePhone);
        auto* box = new QLineEdit(m_vsePhone);
        box->setObjectName(name);
        box->setMaxLength(length);
        caption->setBuddy(box);
        phoneLayout->addWidget(caption);
        phoneLayout->addWidget(box);
        box->installEventFilter(this);
        return box;
    };
    m_txtAreaCode = addPhoneBox(QStringLiteral("txtAreaCode"), QStringLiteral("Area Code:"), 3);
    m_txtPrefix = addPhoneBox(QStringLiteral("txtPrefix"), QStringLiteral("Prefix:"), 3);
    m_txtNumber = addPhoneBox(QStringLiteral("txtNumber"), QStringLiteral("Number:"), 4);
    m_vsePhone->hide();
    m_txtSearchValue->installEventFilter(this);

    m_cmdFilter = new QPushButton(QStringLiteral("&Filter"), this);
    m_cmdSearch = new QPushButton(QStringLiteral("&Search"), this);
    m_cmdClear = new QPushButton(QStringLiteral("C&lear"), this);
    m_cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cmdFilter->setObjectName(QStringLiteral("cmdFilter"));
    m_cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    m_cmdClear->setObjectName(QStringLiteral("cmdClear"));
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Enter in the value box must not close the dialog through a default button.
    for (QPushButton* b : {m_cmdFilter, m_cmdSearch, m_cmdClear, m_cmdCancel}) { b->setAutoDefault(false); }

    auto* top = new QGridLayout;
    top->addWidget(lblSearchBy, 0, 0);
    top->addWidget(m_cboSearchBy, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {m_cmdFilter, m_cmdSearch, m_cmdClear, m_cmdCancel}) { buttons->addWidget(b); }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_vseText);
    layout->addWidget(m_vsePhone);
    layout->addLayout(buttons);
    resize(480, 150);

    connect(m_cmdSearch, &QPushButton::clicked, this, &frmSearch::cmdSearch_Click);
    connect(m_cmdFilter, &QPushButton::clicked, this, &frmSearch::cmdFilter_Click);
    connect(m_cmdClear, &QPushButton::clicked, this, &frmSearch::cmdClear_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmSearch::cmdCancel_Click);
    connect(m_cboSearchBy, &GridCombo::closeUp, this, &frmSearch::UpdateSearchType);
    connect(m_cboSearchBy, &GridCombo::valueChanged, this, &frmSearch::UpdateSearchType);
}

frmSearch::~frmSearch() = default;

void frmSearch::Load()
{
    if (const QScreen* screen = QApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    std::shared_ptr<dao::Database> db = ownOrOpenDataDatabase(m_db);
    if (!db) { raiseRuntimeError(RuntimeError::ObjectNotSet, QStringLiteral("frmSearch")); }
    const quint64 stamp = db->changeCount(true);
    if (m_filledSql != m_sql || m_filledFrom.lock() != db || m_filledStamp != stamp) {
        m_filledSql.clear();
        std::shared_ptr<dao::Recordset> fields = db->OpenRecordset(m_sql, dao::dbOpenSnapshot);
        funcDAOResultset::FillListFromRecordset(m_cboSearchBy, *fields, false);
        m_filledSql = m_sql;
        m_filledFrom = db;
        m_filledStamp = stamp;
    }
    m_cboSearchBy->setValue(QVariant());
}

void frmSearch::StartAgain()
{
    m_found = false;
    m_returned.clear();
    m_in.reset();
    m_out.reset();
    for (QLineEdit* box : {m_txtSearchValue, m_txtAreaCode, m_txtPrefix, m_txtNumber}) { box->clear(); }
    m_cboSearchBy->setValue(QVariant());
    UpdateSearchType();
    // The keyboard starts at the field list, as in a new dialog.
    m_cboSearchBy->setFocus();
    resize(480, 150);
}

int frmSearch::Show()
{
    Load();
    return exec();
}

bool frmSearch::chosenField(Choice& choice) const
{
    // Only a field that the listing offers can be searched: text typed into
    // the list that names no entry is not taken as a field.
    if (m_cboSearchBy->selectedRow() < 0) { return false; }
    choice.field = m_cboSearchBy->Columns(0).Value.toString();
    const QVariant type = m_cboSearchBy->Columns(1).Value;
    choice.type = vb::IsNumeric(type) && !type.toString().isEmpty() ? static_cast<int>(vb::CDbl(type)) : 0;
    return !choice.field.isEmpty();
}

void frmSearch::UpdateSearchType()
{
    try {
        Choice choice;
        chosenField(choice);
        m_vseText->hide();
        m_vsePhone->hide();
        if (choice.type == SearchCriterion::Phone) { m_vsePhone->show(); }
        else if (choice.type != SearchCriterion::NoValue) { m_vseText->show(); }
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmSearch.UpdateSearchType"), e);
    }
}

bool frmSearch::prepareCriterion(Choice& choice, QString& criterion)
{
    if (m_cboSearchBy->currentText().trimmed().isEmpty()) { return false; }
    if (!chosenField(choice)) { return false; }
    if (choice.type == SearchCriterion::Phone) {
        m_txtSearchValue->setText(SearchCriterion::BuildPhoneSearchValue(m_txtAreaCode->text(), m_txtPrefix->text(),
                                                                         m_txtNumber->text()));
    }
    const QString value = m_txtSearchValue->text();
    if (value.isEmpty()) { return false; }
    criterion = SearchCriterion::build(choice.field, choice.type, value);
    return true;
}

void frmSearch::cmdSearch_Click()
{
    try {
        Choice choice;
        QString criterion;
        if (!prepareCriterion(choice, criterion)) { return; }
        if (!m_in) { raiseRuntimeError(RuntimeError::ObjectNotSet, QStringLiteral("frmSearch")); }
        if (moveToFirstMatch(*m_in, criterion)) {
            m_found = true;
            m_returned = QStringLiteral("Search");
            close();
            return;
        }
        MsgBox(QStringLiteral("Record Not Found!\n\n") + choice.field + QStringLiteral("  -  ")
                   + funcString::ShortenedForMessage(m_txtSearchValue->text()),
               MsgButtons::OKOnly | MsgButtons::Information, QStringLiteral("Record Not Found:"));
    } catch (const AppError& e) {
        if (e.source() == QLatin1String("Phone.AreaCode")) {
            MsgBox(QStringLiteral("Invalid Area Code Length!"), MsgButtons::OKOnly | MsgButtons::Information,
                   QStringLiteral("Invalid Area Code:"));
        } else if (e.source() == QLatin1String("Phone.Prefix")) {
            MsgBox(QStringLiteral("Invalid Prefix Length!"), MsgButtons::OKOnly | MsgButtons::Information,
                   QStringLiteral("Invalid Prefix:"));
        } else {
            ShowErrorBox(ErrorProcedure, e);
        }
    } catch (const std::exception& e) {
        ShowErrorBox(ErrorProcedure, e);
    }
}

void frmSearch::cmdFilter_Click()
{
    try {
        Choice choice;
        QString criterion;
        if (!prepareCriterion(choice, criterion)) { return; }
        if (!m_in) { raiseRuntimeError(RuntimeError::ObjectNotSet, QStringLiteral("frmSearch")); }
        m_in->setFilter(criterion);
        const bool byName = m_inputTable == QLatin1String("OrderHeader") || m_inputTable == QLatin1String("Inventory")
            || m_inputTable == QLatin1String("Customer");
        if (byName) { m_in->setSort(QStringLiteral("LastName, FirstName")); }
        m_out = m_in->OpenRecordset();
        m_returned = QStringLiteral("Filter");
        close();
    } catch (const std::exception& e) {
        ShowErrorBox(ErrorProcedure, e);
    }
}

void frmSearch::cmdClear_Click()
{
    try {
        m_returned = QStringLiteral("Clear");
        close();
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmSearch.cmdClear_Click"), e);
    }
}

void frmSearch::cmdCancel_Click()
{
    m_found = false;
    m_returned = QStringLiteral("Cancel");
    close();
}

bool frmSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) { return QDialog::eventFilter(watched, event); }
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    if (text.isEmpty()) { return QDialog::eventFilter(watched, event); }
    if (watched == m_txtSearchValue) {
        try {
            if (text == QLatin1String("\"")) { return true; }
            const QString upper = text.toUpper();
            if (upper != text) {
                QKeyEvent upperKey(QEvent::KeyPress, key->key(), key->modifiers(), upper, key->isAutoRepeat(),
                                   static_cast<quint16>(key->count()));
                QApplication::sendEvent(m_txtSearchValue, &upperKey);
                return true;
            }
        } catch (const std::exception& e) {
            ShowErrorBox(QStringLiteral("frmSearch.txtSearchValue_KeyPress"), e);
            return true;
        }
        return false;
    }
    if (watched == m_txtAreaCode || watched == m_txtPrefix || watched == m_txtNumber) {
        for (const QChar c : text) {
            if (!isPhoneCharacter(c)) { return true; }
        }
        return false;
    }
    return QDialog::eventFilter(watched, event);
}
