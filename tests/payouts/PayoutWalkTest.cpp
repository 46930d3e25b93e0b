// A week of an installer's work paid as a person pays it, with the mouse and
// the keyboard: the installer picked, the period's end typed, orders ticked
// by double-clicks, Pay pressed, an other line typed into its window, and the
// payout printed. Pictures of the window and of the printed page are written
// as PNG files into the folder named by QUENZAR_SCREENSHOTS. Run by hand
// (under xvfb-run -a for the desktop's own look):
//   QUENZAR_SCREENSHOTS=/tmp/shots build/tests/payouts/test_payouts
//     --gtest_also_run_disabled_tests --gtest_filter='*PayAWeek*'

#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/controls/LongEdit.h"
#include "core/controls/NumericEdit.h"
#include "core/entry/ChildList.h"
#include "payouts/frmPayoutInstallerOtherAdd.h"
#include "tests/payouts/PayoutTestSupport.h"
#include "tests/support/PdfReader.h"

#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

namespace {

class Walk : public PayoutFixture {};

TEST_F(Walk, DISABLED_PayAWeekAsAPersonWould)
{
    const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
    ASSERT_FALSE(out.isEmpty());
    QDir().mkpath(out);
    const char* names[] = {"Alvarez", "Brennan", "Chen", "Dubois", "Eriksen", "Fujita", "Garcia"};
    for (int d = 0; d < 7; ++d) {
        order(2, 1201 + d, {{QStringLiteral("LastName"), QLatin1String(names[d])},
                            {QStringLiteral("ActivationDate"), QDate(2026, 12, 6 + d)},
                            {QStringLiteral("InstallationDate"), QDate(2026, 12, 5 + d)},
                            {QStringLiteral("Receivers"), 1 + d % 4},
                            {QStringLiteral("PayoutInstallationTripCharge"), d == 3 ? 15 : 0}});
    }
    exec("UPDATE tblOrderHeader SET PromotionTypeID = 2, PromoName = 'Service Call' WHERE OrderNum = 1205");

    QMdiArea area;
    area.resize(1280, 800);
    area.show();
    windowOpeners().setMdiArea(&area);
    auto save = [&out](QWidget& w, const char* name) {
        QCoreApplication::processEvents();
        QWidget* frame = w.isWindow() || !w.parentWidget() ? &w : w.parentWidget();
        EXPECT_TRUE(frame->grab().save(out + u'/' + QLatin1String(name)));
    };

    auto* w = newPayout();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    w->cboPayee->setFocus();
    w->cboPayee->setValue(7);
    QTest::mouseClick(w->datPeriodEndingDate->lineEdit(), Qt::LeftButton);
    QTest::keyClicks(w->datPeriodEndingDate->lineEdit(), QStringLiteral("12/12/2026"));
    QTest::keyClick(w->datPeriodEndingDate->lineEdit(), Qt::Key_Tab);
    ASSERT_EQ(listed(w->gridTable()).size(), 7) << texts().join(u'|').toStdString();
    save(*w, "frmPayInstallerAdd-candidates.png");

    // Every order but the last one's: a double-click on its tick.
    for (int row = 0; row < 6; ++row) {
        const QModelIndex cell = w->gridTable()->model()->index(row, 0);
        const QRect box = w->gridTable()->visualRect(cell);
        QTest::mouseClick(w->gridTable()->viewport(), Qt::LeftButton, {}, box.center());
        QTest::mouseDClick(w->gridTable()->viewport(), Qt::LeftButton, {}, box.center());
    }
    EXPECT_EQ(w->dbNumberofInstallations->text(), QStringLiteral("6"));
    save(*w, "frmPayInstallerAdd-ticked.png");
    QTest::mouseClick(w->cmdNew(), Qt::LeftButton);
    ASSERT_EQ(w->PushedButton(), 1) << texts().join(u'|').toStdString();
    save(*w, "frmPayInstallerAdd-paid.png");

    // An other line, typed into its window.
    windowOpeners().setModalRunner([&save](QWidget& window) {
        auto* line = qobject_cast<payouts::PayoutOtherWindow*>(&window);
        if (!line) { return 0; }
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::keyClicks(line->txtPromoName, QStringLiteral("Cable and fittings"));
        QTest::keyClicks(line->dbAmount, QStringLiteral("-18.75"));
        save(window, "frmPayoutInstallerOtherAdd.png");
        QTest::mouseClick(line->cmdNew(), Qt::LeftButton);
        window.close();
        return 0;
    });
    w->vseGrid()->setCurrentIndex(1);
    QTest::mouseClick(w->otherLines()->cmdAdd(), Qt::LeftButton);
    save(*w, "frmPayInstallerAdd-other.png");
    windowOpeners().setModalRunner({});

    // Printed to a PDF file, and its page as a picture.
    const auto pdf = printTo(out, QStringLiteral("PayInstaller"), QStringLiteral("PayInstaller.rpt"));
    QTest::mouseClick(w->cmdPrint, Qt::LeftButton);
    ASSERT_EQ(pdf->writtenFiles().size(), 1) << texts().join(u'|').toStdString();
    EXPECT_TRUE(pdfPagePicture(pdf->writtenFiles().first(), 1, 100).save(out + QStringLiteral("/PayInstaller.png")));
    std::printf("%s\n", qPrintable(pdfPages(pdf->writtenFiles().first()).join(u'\n')));
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    area.closeAllSubWindows();
    windowOpeners().setMdiArea(nullptr);
}

} // namespace
