#pragma once
// The order window's fourth page, "&Installation Inf&o": the scheduled
// installation, the installer and the installation done, the activation, and
// the work order's notes.
//
// The page words itself for a service call or an installation, and warns
// when the installer chosen is fully booked on the scheduled day.

#include "orders/OrderPageParts.h"

#include <QtWidgets/QWidget>

class DateCombo;
class GridCombo;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace orders {
struct ExistingOrderFacts;
struct InstallerListQuery;
struct ServiceCallWording;
}

class OrderInstallationPage : public QWidget {
public:
    explicit OrderInstallationPage(orders::PageHost host, QWidget* parent = nullptr);

    // The captions of a service call or of an installation, with the
    // activation shown or not.
    void showWording(const orders::ServiceCallWording& wording);
    // Says so when the installer has no room on the scheduled day.
    void checkInstallerCapacity();
    // The installer list as the location's installer filter asks.
    void fillInstallers(const orders::InstallerListQuery& query);
    // An installer no longer active stays in the list while the order names it.
    void keepFormerInstaller(const QVariant& installer);
    // What the save of a stored order checks of the installation.
    void readFacts(orders::ExistingOrderFacts& facts) const;

    // The page's controls under the names the window and its tests use.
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

private:
    orders::PageHost m_host;
};
