#include "shell/frmPrinterSetup.h"

#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// The paper sizes a shop prints its orders, labels and reports on.
const QPageSize::PageSizeId PaperSizes[] = {QPageSize::Letter, QPageSize::Legal, QPageSize::A4, QPageSize::Executive,
                                            QPageSize::Tabloid, QPageSize::Envelope10};

const QString SaveAsPdf = QStringLiteral("Save as PDF");

} // namespace

frmPrinterSetup::frmPrinterSetup(QPrinter& printer, QWidget* parent)
    : QDialog(parent), m_target(printer), m_printer(new QComboBox(this)), m_paper(new QComboBox(this)),
      m_portrait(new QRadioButton(QStringLiteral("Po&rtrait"), this)),
      m_landscape(new QRadioButton(QStringLiteral("&Landscape"), this))
{
    setObjectName(QStringLiteral("frmPrinterSetup"));
    setWindowTitle(QStringLiteral("Printer Setup"));
    m_printer->setObjectName(QStringLiteral("cboPrinter"));
    m_paper->setObjectName(QStringLiteral("cboPaperSize"));
    m_portrait->setObjectName(QStringLiteral("optPortrait"));
    m_landscape->setObjectName(QStringLiteral("optLandscape"));

    // The installed printers, and PDF files as one more (the only one where
    // no printer is installed): printing then asks where to save each file.
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    m_printer->addItems(printers);
    m_printer->addItem(SaveAsPdf);
    if (printer.outputFormat() == QPrinter::PdfFormat || printers.isEmpty()) {
        m_printer->setCurrentIndex(m_printer->count() - 1);
    } else {
        const QString current = printer.printerName().isEmpty() ? QPrinterInfo::defaultPrinterName() : printer.printerName();
        m_printer->setCurrentIndex(std::max(0, m_printer->findText(current)));
    }
    for (QPageSize::PageSizeId id : PaperSizes) { m_paper->addItem(QPageSize::name(id), int(id)); }
    const int paper = m_paper->findData(int(printer.pageLayout().pageSize().id()));
    m_paper->setCurrentIndex(std::max(0, paper));
    (printer.pageLayout().orientation() == QPageLayout::Landscape ? m_landscape : m_portrait)->setChecked(true);

    auto* printerBox = new QGroupBox(QStringLiteral("Printer"), this);
    auto* printerForm = new QFormLayout(printerBox);
    printerForm->addRow(QStringLiteral("&Name:"), m_printer);
    auto* paperBox = new QGroupBox(QStringLiteral("Paper"), this);
    auto* paperForm = new QFormLayout(paperBox);
    paperForm->addRow(QStringLiteral("Si&ze:"), m_paper);
    auto* orientationBox = new QGroupBox(QStringLiteral("Orientation"), this);
    auto* orientation = new QVBoxLayout(orientationBox);
    orientation->addWidget(m_portrait);
    orientation->addWidget(m_landscape);
    auto* page = new QHBoxLayout;
    page->addWidget(paperBox, 1);
    page->addWidget(orientationBox);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(printerBox);
    layout->addLayout(page);
    layout->addWidget(buttons);
}

void frmPrinterSetup::accept()
{
    if (m_printer->currentIndex() == m_printer->count() - 1) {
        m_target.setOutputFormat(QPrinter::PdfFormat);
        m_target.setOutputFileName(QString());
    } else {
        m_target.setOutputFormat(QPrinter::NativeFormat);
        m_target.setPrinterName(m_printer->currentText());
    }
    m_target.setPageSize(QPageSize(QPageSize::PageSizeId(m_paper->currentData().toInt())));
    m_target.setPageOrientation(m_landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QDialog::accept();
}
