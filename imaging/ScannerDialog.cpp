#include "imaging/ScannerDialog.h"

#include <QtCore/QSettings>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace imaging {

namespace {

const QString Section = QStringLiteral("Scanner");
constexpr int Resolutions[] = {100, 150, 200, 300, 400, 600};

} // namespace

ScannerChoice ScannerChoice::load()
{
    QSettings settings;
    settings.beginGroup(Section);
    ScannerChoice choice;
    choice.device = settings.value(QStringLiteral("Device")).toString();
    const int mode = settings.value(QStringLiteral("ScanAs"), 0).toInt();
    if (mode >= 0 && mode <= 2) { choice.mode = static_cast<scan::ColourMode>(mode); }
    const int dpi = settings.value(QStringLiteral("Resolution"), 200).toInt();
    if (dpi >= 50 && dpi <= 1200) { choice.dpi = dpi; }
    return choice;
}

void ScannerChoice::save() const
{
    QSettings settings;
    settings.beginGroup(Section);
    settings.setValue(QStringLiteral("Device"), device);
    settings.setValue(QStringLiteral("ScanAs"), static_cast<int>(mode));
    settings.setValue(QStringLiteral("Resolution"), dpi);
}

ScannerDialog::ScannerDialog(const QList<scan::Device>& devices, const ScannerChoice& current, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ScannerDialog"));
    setWindowTitle(QStringLiteral("Select Scanner"));

    lstScanners = new QListWidget(this);
    lstScanners->setObjectName(QStringLiteral("lstScanners"));
    for (const scan::Device& device : devices) {
        auto* item = new QListWidgetItem(device.label(), lstScanners);
        item->setData(Qt::UserRole, device.name);
        if (device.name == current.device) { lstScanners->setCurrentItem(item); }
    }
    if (!lstScanners->currentItem() && lstScanners->count() > 0) { lstScanners->setCurrentRow(0); }

    cboScanAs = new QComboBox(this);
    cboScanAs->setObjectName(QStringLiteral("cboScanAs"));
    cboScanAs->addItem(QStringLiteral("Black and White"), static_cast<int>(scan::ColourMode::BlackAndWhite));
    cboScanAs->addItem(QStringLiteral("Gray"), static_cast<int>(scan::ColourMode::Gray));
    cboScanAs->addItem(QStringLiteral("Color"), static_cast<int>(scan::ColourMode::Color));
    cboScanAs->setCurrentIndex(cboScanAs->findData(static_cast<int>(current.mode)));

    cboResolution = new QComboBox(this);
    cboResolution->setObjectName(QStringLiteral("cboResolution"));
    for (int dpi : Resolutions) { cboResolution->addItem(QStringLiteral("%1 dpi").arg(dpi), dpi); }
    if (cboResolution->findData(current.dpi) < 0) {
        cboResolution->addItem(QStringLiteral("%1 dpi").arg(current.dpi), current.dpi);
    }
    cboResolution->setCurrentIndex(cboResolution->findData(current.dpi));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    cmdOK = buttons->button(QDialogButtonBox::Ok);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = buttons->button(QDialogButtonBox::Cancel);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(lstScanners, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    const auto updateOK = [this] { cmdOK->setEnabled(lstScanners->currentItem() != nullptr); };
    connect(lstScanners, &QListWidget::currentItemChanged, this, updateOK);
    updateOK();

    auto* scanners = new QLabel(QStringLiteral("&Scanners:"), this);
    scanners->setBuddy(lstScanners);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Scan &as:"), cboScanAs);
    form->addRow(QStringLiteral("&Resolution:"), cboResolution);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scanners);
    layout->addWidget(lstScanners, 1);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

ScannerDialog::~ScannerDialog() = default;

ScannerChoice ScannerDialog::choice() const
{
    ScannerChoice out;
    if (const QListWidgetItem* item = lstScanners->currentItem()) { out.device = item->data(Qt::UserRole).toString(); }
    out.mode = static_cast<scan::ColourMode>(cboScanAs->currentData().toInt());
    out.dpi = cboResolution->currentData().toInt();
    return out;
}

} // namespace imaging
