// Pictures of the code windows as the menu opens them, for a person to look
// at, written as PNG files into the folder named by QUENZAR_SCREENSHOTS. Run
// by hand:
//   QUENZAR_SCREENSHOTS=/tmp/shots build/tests/codes/test_codes
//     --gtest_also_run_disabled_tests --gtest_filter='*Screenshots*'

#include "codes/frmCounty.h"
#include "codes/frmTaxGroup.h"
#include "codes/frmTaxGroupItemAdd.h"
#include "codes/frmUniqueID.h"
#include "core/controls/GridCombo.h"
#include "tests/codes/CodesFixture.h"

#include <QtCore/QDir>
#include <QtGui/QPixmap>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

namespace {

using CodeWindowScreens = CodesFixture;

TEST_F(CodeWindowScreens, DISABLED_Screenshots)
{
    const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
    ASSERT_FALSE(out.isEmpty());
    QDir().mkpath(out);
    exec(QStringLiteral("INSERT INTO tlkpTaxItem (LocationNum, TaxItemCode, Description, TaxRate, TaxAgency) VALUES "
                        "(2, 'STATE', 'State sales tax', 6.25, 'Department of Revenue'), "
                        "(2, 'COUNTY', 'County sales tax', 1.5, 'County Treasurer'), "
                        "(2, 'TRANSIT', 'Metropolitan transit district', 0.375, 'Transit Authority')"));
    exec(QStringLiteral("INSERT INTO tlkpTaxGroup (LocationNum, TaxGroupCode, Description, TotalTaxRate, Status) VALUES "
                        "(2, 'METRO', 'Inside the metro transit district', 8.125, -1), (2, 'RURAL', 'County only', 7.75, -1)"));
    exec(QStringLiteral("INSERT INTO tlkpTaxGroupItems (LocationNum, TaxGroupCode, TaxItemCode) VALUES "
                        "(2, 'METRO', 'STATE'), (2, 'METRO', 'COUNTY'), (2, 'METRO', 'TRANSIT'), "
                        "(2, 'RURAL', 'STATE'), (2, 'RURAL', 'COUNTY')"));
    exec(QStringLiteral("INSERT INTO tlkpState (StateCode, Name) VALUES ('NY', 'New York'), ('NJ', 'New Jersey')"));
    exec(QStringLiteral("INSERT INTO tlkpCounty (CountyID, CountyDesc, StateCode) VALUES (36061, 'New York', 'NY')"));
    exec(QStringLiteral("INSERT INTO tblUniqueID (UniqueIDCode, LastID) VALUES ('OrderNum', 1207), ('CustNum', 845)"));

    QMdiArea area;
    area.resize(1100, 760);
    area.show();
    windowOpeners().setMdiArea(&area);
    // A child window with its frame; a window of its own as it is.
    const auto shoot = [&](QWidget* w, const QString& name) {
        QCoreApplication::processEvents();
        QWidget* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w;
        EXPECT_TRUE(frame->grab().save(out + u'/' + name + QStringLiteral(".png")));
    };

    auto* groups = showListing<frmTaxGroupLst>(QStringLiteral("frmTaxGroupLst"));
    shoot(groups, QStringLiteral("frmTaxGroupLst"));
    chooseRow(*groups, {{QStringLiteral("TaxGroupCode"), QStringLiteral("METRO")}});
    groups->cmdEdit()->click();
    auto* group = lastOpened<frmTaxGroupAdd>();
    ASSERT_NE(group, nullptr);
    shoot(group, QStringLiteral("frmTaxGroupAdd"));

    onModal = [&](QWidget& window) {
        auto* member = qobject_cast<frmTaxGroupItemAdd*>(&window);
        member->show();
        member->cboTaxItemCode->setValue(QStringLiteral("COUNTY"));
        shoot(member, QStringLiteral("frmTaxGroupItemAdd"));
        member->cboTaxItemCode->showPopup();
        QCoreApplication::processEvents();
        EXPECT_TRUE(member->cboTaxItemCode->view()->window()->grab().save(out + QStringLiteral("/frmTaxGroupItemAdd-list.png")));
        member->cboTaxItemCode->hidePopup();
    };
    group->gridTable->setCurrentIndex(group->membersModel()->index(1, 0));
    group->cmdEdit->click();

    auto* counties = showListing<frmCountyCodeLst>(QStringLiteral("frmCountyCodeLst"));
    counties->cmdAdd()->click();
    shoot(lastOpened<frmCountyIDAdd>(), QStringLiteral("frmCountyIDAdd"));
    auto* counters = showListing<frmUniqueIDLst>(QStringLiteral("frmUniqueIDLst"));
    shoot(counters, QStringLiteral("frmUniqueIDLst"));
    counters->cmdEdit()->click();
    shoot(lastOpened<frmUniqueIDCodeAdd>(), QStringLiteral("frmUniqueIDCodeAdd"));

    area.closeAllSubWindows();
    settle();
    windowOpeners().setMdiArea(nullptr);
}

} // namespace
