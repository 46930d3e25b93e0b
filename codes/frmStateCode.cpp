#include "codes/frmStateCode.h"

#include "codes/CodeWindows.h"
#include "core/controls/BoundBox.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>

frmStateCodeListing::frmStateCodeListing(QWidget* parent)
    : ListingWindow(codes::codeListingSettings({QStringLiteral("frmStateCodeListing"), QStringLiteral("State Code Listing"),
                                                QStringLiteral("tlkpState"), {{QStringLiteral("StateCode"), KeyKind::Text}},
                                                QStringLiteral("State Code"), QStringLiteral("frmStateCodeAdd"),
                                                codes::DeleteRule::Never}),
                    parent)
{
}

frmStateCodeAdd::frmStateCodeAdd(QWidget* parent)
    : EntryWindow(codes::codeEntrySettings(QStringLiteral("frmStateCodeAdd"), QStringLiteral("tlkpState"),
                                           {{QStringLiteral("StateCode"), KeyKind::Text,
                                             QStringLiteral("Please Enter State Code:"),
                                             QStringLiteral("STATE CODE IS REQUIRED:")}},
                                           QStringLiteral("State Code Detail")),
                  parent)
{
    setWindowTitle(QStringLiteral("State Code Detail"));
    codes::useCodeButtons(*this);
    txtStateCode = codes::textBox(body(), "StateCode", "txtStateCode", 2);
    txtNAME = codes::textBox(body(), "NAME", "txtNAME", 20);
    auto* form = new QFormLayout(body());
    form->addRow(QStringLiteral("State Code:"), txtStateCode);
    form->addRow(QStringLiteral("State Name:"), txtNAME);
}
