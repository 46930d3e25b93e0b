#include "codes/frmTaxCode.h"

#include "codes/CodeWindows.h"
#include "core/controls/BoundBox.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>

frmTaxCodeLst::frmTaxCodeLst(QWidget* parent)
    : ListingWindow(codes::codeListingSettings({QStringLiteral("frmTaxCodeLst"), QStringLiteral("Tax Code Listing"),
                                                QStringLiteral("tlkpTaxCodes"), {{QStringLiteral("TaxCode"), KeyKind::Text}},
                                                QStringLiteral("Tax Code"), QStringLiteral("frmTaxCodeAdd"),
                                                codes::DeleteRule::Everyone}),
                    parent)
{
}

frmTaxCodeAdd::frmTaxCodeAdd(QWidget* parent)
    : EntryWindow(codes::codeEntrySettings(QStringLiteral("frmTaxCodeAdd"), QStringLiteral("tlkpTaxCodes"),
                                           {{QStringLiteral("TaxCode"), KeyKind::Text, QStringLiteral("Please Enter Tax Code:"),
                                             QStringLiteral("Tax Code IS REQUIRED:")}},
                                           QStringLiteral("Tax Code")),
                  parent)
{
    setWindowTitle(QStringLiteral("Tax Code"));
    codes::useCodeButtons(*this);
    txtTaxCode = codes::textBox(body(), "TaxCode", "txtTaxCode", 20);
    txtDescription = codes::textBox(body(), "Description", "txtDescription", 50);
    chkTaxable = boundTo(new QCheckBox(QStringLiteral("Taxable"), body()), "Taxable", "chkTaxable");
    chkStatus = boundTo(new QCheckBox(QStringLiteral("Status"), body()), "Status", "chkStatus");
    auto* form = new QFormLayout(body());
    form->addRow(QStringLiteral("TaxCode:"), txtTaxCode);
    form->addRow(QStringLiteral("Description:"), txtDescription);
    form->addRow(QString(), chkTaxable);
    form->addRow(QString(), chkStatus);
}
