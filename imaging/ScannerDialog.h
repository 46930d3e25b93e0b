#pragma once
// "Select Scanner": the scanner that "Add Page" scans from, chosen among the
// devices SANE offers, with how it scans (black and white, gray or colour, and
// the resolution). The choice is kept in the user's settings.

#include "platform/scan/Scanner.h"

#include <QtWidgets/QDialog>

class QComboBox;
class QListWidget;
class QPushButton;

namespace imaging {

struct ScannerChoice {
    // Empty: the first scanner there is.
    QString device;
    scan::ColourMode mode = scan::ColourMode::BlackAndWhite;
    int dpi = 200;

    // The user's choice (settings section "Scanner"); the defaults until one was made.
    static ScannerChoice load();
    void save() const;
    scan::ScanRequest request() const { return scan::ScanRequest{device, dpi, mode}; }
};

class ScannerDialog : public QDialog {
    Q_OBJECT
public:
    ScannerDialog(const QList<scan::Device>& devices, const ScannerChoice& current, QWidget* parent = nullptr);
    ~ScannerDialog() override;

    ScannerChoice choice() const;

    QListWidget* lstScanners = nullptr;
    QComboBox* cboScanAs = nullptr;
    QComboBox* cboResolution = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

} // namespace imaging
