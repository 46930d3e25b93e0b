#include "payouts/PayeeListing.h"

#include "core/WindowHelpers.h"
#include "core/clsData.h"

#include <QtGui/QCloseEvent>

PayeeListing::PayeeListing(Settings settings, QWidget* parent) : ListingWindow(std::move(settings), parent) {}

void PayeeListing::Hide() { windowFrame(*this).hide(); }

QVariantMap PayeeListing::newRowProperties() const
{
    QVariantMap properties = ListingWindow::newRowProperties();
    // Installers and sales reps belong to the location that enters them.
    properties.insert(QStringLiteral("LocationNum"), gclsData ? gclsData->LocationNum() : 0);
    return properties;
}

void PayeeListing::closeEvent(QCloseEvent* event)
{
    ListingWindow::closeEvent(event);
    if (event->isAccepted() && m_callingWizard) { Q_EMIT ShowIntegrationWizard(); }
}
