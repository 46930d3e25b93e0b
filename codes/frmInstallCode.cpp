#include "codes/frmInstallCode.h"

#include "codes/CodeWindows.h"
#include "core/controls/BoundBox.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>

frmInstallCodeLst::frmInstallCodeLst(QWidget* parent)
    : ListingWindow(codes::codeListingSettings({QStringLiteral("frmInstallCodeLst"), QStringLiteral("Install Code Listing"),
                                                QStringLiteral("tlkpInstallCode"),
                                                {{QStringLiteral("InstallationCode"), KeyKind::Text}},
                                                QStringLiteral("Install Code"), QStringLiteral("frmInstallCodeAdd"),
                                                codes::DeleteRule::ByRight}),
                    parent)
{
}

frmInstallCodeAdd::frmInstallCodeAdd(QWidget* parent)
    : EntryWindow(codes::codeEntrySettings(QStringLiteral("frmInstallCodeAdd"), QStringLiteral("tlkpInstallCode"),
                                           {{QStringLiteral("InstallationCode"), KeyKind::Text,
                                             QStringLiteral("Please Enter Installation  Code:"),
                                             QStringLiteral("INSTALLATION CODE IS REQUIRED:")}},
                                           QStringLiteral("Install Code Detail")),
                  parent)
{
    setWindowTitle(QStringLiteral("Install Code Detail"));
    codes::useCodeButtons(*this);
    txtInstallationCode = codes::textBox(body(), "InstallationCode", "txtInstallationCode", 4);
    txtDescription = codes::textBox(body(), "Description", "txtDescription", 50);
    auto* form = new QFormLayout(body());
    form->addRow(QStringLiteral("Installation Code:"), txtInstallationCode);
    form->addRow(QStringLiteral("Description:"), txtDescription);
}
