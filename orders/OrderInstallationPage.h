#pragma once
// The order window's fourth page, "&Installation Inf&o": the scheduled
// installation, the installer and the installation done, the activation, and
// the work order's notes.

#include <QtWidgets/QWidget>

class DateCombo;
class GridCombo;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The page's controls under the names the window and its tests use.
struct OrderInstallationControls {
    DateCombo* datInitialInstallationDate = nullptr;
    GridCombo* cboTimeSlot = nullptr;
    QLabel* lblInstaller = nullptr;
    GridCombo* cboInstaller = nullptr;
    QLabel* lblInstallationDate = nullptr;
    DateCombo* datInstallationDate = nullptr;
    QLabel* lblInstallationCode = nullptr;
    GridCombo* cboInstallationCode = nullptr;
    QCheckBox* chkInstallationCompleted = nullptr;
    QCheckBox* chkActivationCompleted = nullptr;
    QLabel* lblActivationDate = nullptr;
    DateCombo* datActivationDate = nullptr;
    QLabel* lblActivationKey = nullptr;
    QLineEdit* txtActivationKey = nullptr;
    DateCombo* cboDeActivationDate = nullptr;
    QPlainTextEdit* txtWorkOtherComments = nullptr;
};

class OrderInstallationPage : public QWidget {
public:
    explicit OrderInstallationPage(OrderInstallationControls& controls, QWidget* parent = nullptr);
};
