#include "codes/frmTaxItem.h"

#include "codes/CodeWindows.h"
#include "codes/TaxGroupTotals.h"
#include "core/controls/BoundBox.h"
#include "core/controls/NumericEdit.h"
#include "core/entry/clsDAOEntry.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/VbValue.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>

frmTaxItemLst::frmTaxItemLst(QWidget* parent)
    : ListingWindow(codes::codeListingSettings({QStringLiteral("frmTaxItemLst"), QStringLiteral("Tax Item Listing"),
                                                QStringLiteral("tlkpTaxItem"),
                                                {{QStringLiteral("LocationNum"), KeyKind::Long},
                                                 {QStringLiteral("TaxItemCode"), KeyKind::Text}},
                                                QStringLiteral("Tax Item Code"), QStringLiteral("frmTaxItemAdd"),
                                                codes::DeleteRule::Everyone}),
                    parent)
{
}

QVariantMap frmTaxItemLst::newRowProperties() const
{
    return {{QStringLiteral("LocationNum"), codes::workstationLocation()},
            {QStringLiteral("TaxItemCode"), QString()},
            {QStringLiteral("PushedButton"), 0}};
}

void frmTaxItemLst::deleteCurrentRow(dao::Recordset& rs)
{
    const qint32 location = vb::CLng(rs.Fields(QStringLiteral("LocationNum")).Value());
    const QString code = vb::CStr(rs.Fields(QStringLiteral("TaxItemCode")).Value());
    dao::Database& db = *rs.database();
    dao::Transaction remove(db);
    rs.Delete();
    // Its memberships stay; the groups' totals no longer count its rate.
    codes::StoreTotalsOfGroupsWith(db, location, code);
    remove.commit();
}

frmTaxItemAdd::frmTaxItemAdd(QWidget* parent)
    : EntryWindow(codes::codeEntrySettings(QStringLiteral("frmTaxItemAdd"), QStringLiteral("tlkpTaxItem"),
                                           {{QStringLiteral("LocationNum"), KeyKind::Long, {}, {}, false, true},
                                            {QStringLiteral("TaxItemCode"), KeyKind::Text,
                                             QStringLiteral("Please Enter Tax Item Code:"),
                                             QStringLiteral("Tax Item Code IS REQUIRED:")}},
                                           QStringLiteral("Tax Item Code")),
                  parent)
{
    setWindowTitle(QStringLiteral("Tax Item Code"));
    codes::useCodeButtons(*this);
    txtTaxItemCode = codes::textBox(body(), "TaxItemCode", "txtTaxItemCode", 30);
    txtDescription = codes::textBox(body(), "Description", "txtDescription", 50);
    dbTaxRate = boundTo(new NumericEdit(body()), "TaxRate", "dbTaxRate");
    dbTaxRate->setDecimalPlaces(3);
    txtTaxAgency = codes::textBox(body(), "TaxAgency", "txtTaxAgency", 50);
    txtLocationNum = codes::hiddenBox(body(), "LocationNum", "txtLocationNum");
    txtLocationNum->setMaxLength(8);
    auto* form = new QFormLayout(body());
    form->addRow(QStringLiteral("Tax Item Code:"), txtTaxItemCode);
    form->addRow(QStringLiteral("Description:"), txtDescription);
    form->addRow(QStringLiteral("Tax Rate:"), dbTaxRate);
    form->addRow(QStringLiteral("Tax Agency:"), txtTaxAgency);
}

bool frmTaxItemAdd::WriteWithRow()
{
    return codes::writeWithSave(QStringLiteral("frmTaxItemAdd.cmdNew_Click"), [this] {
        codes::StoreTotalsOfGroupsWith(*entry().DBConnection(), keyValue(QStringLiteral("LocationNum")).toInt(),
                                       keyValue(QStringLiteral("TaxItemCode")).toString());
    });
}
