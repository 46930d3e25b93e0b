#include "codes/frmCounty.h"

#include "codes/CodeRules.h"
#include "codes/CodeWindows.h"
#include "core/controls/BoundBox.h"
#include "core/controls/GridCombo.h"
#include "platform/dao/Database.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>

namespace {

const QString RequiredPrompt = QStringLiteral("Please Enter County ID Code: (5 Digits)");
const QString RequiredTitle = QStringLiteral("County ID CODE IS REQUIRED:");

} // namespace

frmCountyCodeLst::frmCountyCodeLst(QWidget* parent)
    : ListingWindow(codes::codeListingSettings({QStringLiteral("frmCountyCodeLst"), QStringLiteral("County Code Listing"),
                                                QStringLiteral("tlkpCounty"), {{QStringLiteral("CountyID"), KeyKind::Long}},
                                                QStringLiteral("County Code"), QStringLiteral("frmCountyIDAdd"),
                                                codes::DeleteRule::Never}),
                    parent)
{
}

frmCountyIDAdd::frmCountyIDAdd(QWidget* parent)
    : EntryWindow(codes::codeEntrySettings(QStringLiteral("frmCountyIDAdd"), QStringLiteral("tlkpCounty"),
                                           {{QStringLiteral("CountyID"), KeyKind::Long, RequiredPrompt, RequiredTitle}},
                                           QStringLiteral("County ID Detail")),
                  parent)
{
    setWindowTitle(QStringLiteral("County ID Detail"));
    codes::useCodeButtons(*this);
    txtCountyID = codes::textBox(body(), "CountyID", "txtCountyID", 5);
    txtCountyDesc = codes::textBox(body(), "CountyDesc", "txtCountyDesc", 30);
    cboState = lookupCombo(body(), "StateCode", "cboState");
    cboState->setMinimumContentsLength(16);
    auto* form = new QFormLayout(body());
    form->addRow(QStringLiteral("County ID:"), txtCountyID);
    form->addRow(QStringLiteral("County Desc:"), txtCountyDesc);
    form->addRow(QStringLiteral("State Code:"), cboState);
}

void frmCountyIDAdd::loadControls()
{
    fillLookup(*cboState, QStringLiteral("SELECT StateCode, Name FROM [tlkpState] ORDER BY [Name]"));
}

bool frmCountyIDAdd::acceptTypedKeys()
{
    switch (codes::checkCountyKey(txtCountyID->text())) {
    case codes::CountyKeyCheck::Accepted: return true;
    case codes::CountyKeyCheck::NotFiveCharacters:
        MsgBox(RequiredPrompt, MsgButtons::OKOnly | MsgButtons::Information, RequiredTitle);
        txtCountyID->setFocus();
        return false;
    case codes::CountyKeyCheck::NotDigits: break;
    }
    throw AppError(13, objectName(), QStringLiteral("Type mismatch"));
}
