// Pictures of printed pages and of the print preview, for a person to look
// at, written into the folder named by QUENZAR_SCREENSHOTS: the PDF files and
// a page of each as PNG (rendered by pdftoppm). Run by hand:
//   QUENZAR_SCREENSHOTS=/tmp/shots build/tests/reports/test_reports
//     --gtest_also_run_disabled_tests --gtest_filter='*Pictures*'

#include "platform/print/PrintPreview.h"
#include "platform/print/SWBPrintEngine.h"
#include "reports/cPrintColumnCollectionSWB.h"
#include "reports/colcPrintInvMatched.h"
#include "tests/reports/ReportsTestSupport.h"
#include "tests/support/PdfReader.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QApplication>

using namespace print;
using namespace printtest;

namespace {

class Pictures : public ReportFixture {};

TEST_P(Pictures, DISABLED_Pictures)
{
    const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
    ASSERT_FALSE(out.isEmpty());
    QDir().mkpath(out);
    const auto keep = [&out](const QString& pdf, const QString& name, int page) {
        QFile::remove(out + QLatin1Char('/') + name + QStringLiteral(".pdf"));
        QFile::copy(pdf, out + QLatin1Char('/') + name + QStringLiteral(".pdf"));
        EXPECT_TRUE(pdfPagePicture(pdf, page, 110).save(out + QLatin1Char('/') + name + QStringLiteral(".png")));
    };
    const QStringList reasons{QStringLiteral("Item Not FOUND"), QStringLiteral("Already Checked Out to Installer"),
                              QStringLiteral("Already Assigned to Customer")};

    // The list report, portrait (page 1) and landscape (page 2).
    for (int orientation : {OrientationPortrait, OrientationLandscape}) {
        auto pdf = toPdf(QStringLiteral("list"), letter(orientation));
        colcPrintInvMatched list;
        list.setReportTitle(QStringLiteral("Inventory Checkout Report - Error Log"));
        for (int i = 1; i <= 45; ++i) {
            list.Add(QStringLiteral("R00%1").arg(31870000 + i * 7), QStringLiteral("S%1").arg(40120000 + i * 13),
                     reasons[i % 3]);
        }
        list.PrintBatch(QStringLiteral("03/14/2024"), QStringLiteral("Already Assigned/Not Found Equipment"), 1, 2,
                        QStringLiteral("CO-2291"), QString());
        keep(pdf->writtenFiles().value(0),
             orientation == OrientationPortrait ? QStringLiteral("list-portrait") : QStringLiteral("list-landscape"),
             orientation == OrientationPortrait ? 1 : 2);
    }

    // The columnar report of the reconciliation exceptions.
    auto pdf = toPdf(QStringLiteral("columns"));
    cPrintColumnCollectionSWB report;
    report.setReportTitle(QStringLiteral("Payment Reconciliation Exceptions"));
    report.setSubTitle(QStringLiteral("Residual Income"));
    report.setPaperOrientation(OrientationPortrait);
    report.setSkipPrintDialog(true);
    report.AddColumn(QStringLiteral("SerialNum"), QStringLiteral("Serial Num"), 0, 18, 10);
    report.AddColumn(QStringLiteral("CardNum"), QStringLiteral("Card Num"), 1, 18, 10);
    report.AddColumn(QStringLiteral("CustName"), QStringLiteral("Customer"), 2, 24, 10);
    report.AddColumn(QStringLiteral("Amount"), QStringLiteral("Amount"), 3, 12, 10);
    report.AddColumn(QStringLiteral("TransType"), QStringLiteral("T-Type"), 4, 15, 10);
    report.AddColumn(QStringLiteral("Matched"), QStringLiteral("Matched"), 5, 13, 10);
    const QStringList names{QStringLiteral("Smith, Pat"), QStringLiteral("Okonkwo-Larsen, Maria Theresa"),
                            QStringLiteral("Nguyen, Bao")};
    for (int i = 1; i <= 40; ++i) {
        report.AddRow(QStringLiteral("SerialNum"), i, QStringLiteral("R00%1").arg(31870000 + i * 7));
        report.AddRow(QStringLiteral("CardNum"), i, QStringLiteral("S%1").arg(40120000 + i * 13));
        report.AddRow(QStringLiteral("CustName"), i, names[i % 3]);
        report.AddRow(QStringLiteral("Amount"), i, QStringLiteral("%1.50").arg(i * 3));
        report.AddRow(QStringLiteral("TransType"), i, i % 4 == 0 ? QStringLiteral("CHARGE BACK") : QStringLiteral("PAYMENT"));
        report.AddRow(QStringLiteral("Matched"), i, i % 4 == 0 ? QStringLiteral("Yes") : QStringLiteral("No"));
    }
    report.PrintBatch(1, 1, QStringLiteral("88412"), QStringLiteral("03/31/2024"));
    keep(pdf->writtenFiles().value(0), QStringLiteral("columns-portrait"), 1);

    // The preview of the same report, as the location's setting shows it.
    setDefault(QStringLiteral("PrintErrorReportsToScreen"), -1);
    report.PrintBatch(1, 1, QStringLiteral("88412"), QStringLiteral("03/31/2024"));
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* preview = qobject_cast<PrintPreviewWindow*>(w); preview && preview->isVisible()) {
            preview->resize(1000, 760);
            preview->fitWidth();
            QApplication::processEvents();
            EXPECT_TRUE(preview->grab().save(out + QStringLiteral("/preview.png")));
            preview->close();
        }
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

INSTANTIATE_TEST_SUITE_P(Stores, Pictures, everyStore(), storeName);

} // namespace
