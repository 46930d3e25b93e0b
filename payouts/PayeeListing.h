#pragma once
// The installer and sales-rep listings: standard listings whose Add opens the
// entry window for the workstation's location. The accounting integration
// wizard opens one, sets CallingFormIntegrationWizard and hides itself; when
// the listing closes it raises ShowIntegrationWizard, and the wizard hides the
// listing and shows itself again. The main menu and the setup checklist set
// nothing, so their listings close quietly.

#include "core/entry/ListingWindow.h"

class PayeeListing : public ListingWindow {
    Q_OBJECT
    Q_PROPERTY(bool CallingFormIntegrationWizard READ CallingFormIntegrationWizard WRITE
                   setCallingFormIntegrationWizard)

public:
    PayeeListing(Settings settings, QWidget* parent = nullptr);

    bool CallingFormIntegrationWizard() const { return m_callingWizard; }
    void setCallingFormIntegrationWizard(bool calling) { m_callingWizard = calling; }

public Q_SLOTS:
    // Hides the listing with its frame.
    void Hide();

Q_SIGNALS:
    void ShowIntegrationWizard();

protected:
    // Add opens a new row of the workstation's location.
    QVariantMap newRowProperties() const override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_callingWizard = false;
};
