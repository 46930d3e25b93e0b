#include "codes/frmTaxGroupItemAdd.h"

#include "codes/CodeWindows.h"
#include "codes/TaxGroupTotals.h"
#include "core/SqlLiterals.h"
#include "core/controls/BoundBox.h"
#include "core/controls/GridCombo.h"
#include "core/funcDAOResultset.h"
#include "core/entry/clsDAOEntry.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/VbValue.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>

namespace {

const QString Procedure = QStringLiteral("frmTaxGroupItemAdd.cmdNew_Click");

EntryWindow::Settings memberSettings()
{
    EntryWindow::Settings s = codes::codeEntrySettings(
        QStringLiteral("frmTaxGroupItemAdd"), QStringLiteral("tlkpTaxGroupItems"),
        {{QStringLiteral("LocationNum"), KeyKind::Long, {}, {}, false, true},
         {QStringLiteral("TaxGroupCode"), KeyKind::Text, {}, {}, true, true},
         {QStringLiteral("TaxItemCode"), KeyKind::Text, QStringLiteral("Please Enter Tax Item Code:"),
          QStringLiteral("Tax Item Code IS REQUIRED:"), false}},
        QStringLiteral("Tax Group Code"));
    s.promptOnClose = true;
    return s;
}

} // namespace

frmTaxGroupItemAdd::frmTaxGroupItemAdd(QWidget* parent) : EntryWindow(memberSettings(), parent)
{
    setWindowTitle(QStringLiteral("Tax Group Code"));
    codes::useCodeButtons(*this);
    txtTaxGroupCode = codes::textBox(body(), "TaxGroupCode", "txtTaxGroupCode", 30);
    txtTaxGroupCode->setReadOnly(true);
    txtTaxGroupCode->setFocusPolicy(Qt::NoFocus);
    // Only the location's tax items can be chosen: a code typed in would be
    // stored as a member that no total counts.
    cboTaxItemCode = boundTo(new GridCombo(body()), "TaxItemCode", "cboTaxItemCode");
    cboTaxItemCode->setListColumn(0);
    cboTaxItemCode->setMinimumContentsLength(20);
    txtLocationNum = codes::hiddenBox(body(), "LocationNum", "txtLocationNum");
    auto* form = new QFormLayout(body());
    form->addRow(QStringLiteral("Tax Group Code:"), txtTaxGroupCode);
    form->addRow(QStringLiteral("Tax Item Code:"), cboTaxItemCode);
}

qint32 frmTaxGroupItemAdd::location() const { return keyValue(QStringLiteral("LocationNum")).toInt(); }

QString frmTaxGroupItemAdd::groupCode() const { return keyValue(QStringLiteral("TaxGroupCode")).toString(); }

QString frmTaxGroupItemAdd::chosenItem() const { return vb::CStr(vb::Nz(cboTaxItemCode->Value(), QString())); }

void frmTaxGroupItemAdd::loadControls()
{
    const auto rs = database()->OpenRecordset(
        QStringLiteral("SELECT TaxItemCode, Description, TaxRate FROM [tlkpTaxItem] WHERE LocationNum = :location"),
        dao::dbOpenSnapshot, 0, {{QStringLiteral("location"), location()}});
    funcDAOResultset::FillListFromRecordset(cboTaxItemCode, *rs, false);
}

void frmTaxGroupItemAdd::Display()
{
    EntryWindow::Display();
    setWindowTitle(PushedButton() != 0 ? QStringLiteral("Edit TaxGroupCode: ") + groupCode()
                                       : QStringLiteral("Select Tax Group Code"));
}

bool frmTaxGroupItemAdd::PostLoad(std::shared_ptr<dao::Recordset>& rsIn)
{
    if (!EntryWindow::PostLoad(rsIn)) { return false; }
    if (PushedButton() == 0) { txtTaxGroupCode->setText(groupCode()); }
    return true;
}

bool frmTaxGroupItemAdd::WriteWithRow()
{
    m_changedTo.clear();
    return codes::writeWithSave(Procedure, [this] {
        dao::Database& db = *entry().DBConnection();
        // A member's whole row is its key, which the framework never
        // rewrites: the member becomes the other tax item here.
        const QString before = keyValue(QStringLiteral("TaxItemCode")).toString();
        const QString chosen = chosenItem();
        if (!entry().AddMode() && chosen.compare(before, Qt::CaseInsensitive) != 0) {
            db.Execute(QStringLiteral("UPDATE [tlkpTaxGroupItems] SET [TaxItemCode] = ") + SQLText(chosen)
                           + QStringLiteral(" WHERE [LocationNum] = ") + SQLNumber(location())
                           + QStringLiteral(" AND [TaxGroupCode] = ") + SQLText(groupCode())
                           + QStringLiteral(" AND [TaxItemCode] = ") + SQLText(before),
                       dao::dbFailOnError);
            if (db.RecordsAffected() == 0) {
                throw AppError(3167, objectName(), QStringLiteral("Record is deleted."));
            }
            m_changedTo = chosen;
        }
        codes::StoreGroupTotalTaxRate(db, location(), groupCode());
    });
}

bool frmTaxGroupItemAdd::PostSave()
{
    if (entry().AddMode()) {
        // Still adding: the next Save adds the item then chosen.
        m_added.append(chosenItem());
        entry().ResetDataChanged();
        return true;
    }
    if (!m_changedTo.isEmpty()) {
        setKeyValue(QStringLiteral("TaxItemCode"), m_changedTo);
        m_changedTo.clear();
    }
    return EntryWindow::PostSave();
}
