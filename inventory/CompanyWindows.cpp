#include "inventory/CompanyWindows.h"

#include "core/controls/BoundBox.h"
#include "core/controls/GridCombo.h"
#include "core/controls/TextLimit.h"
#include "core/funcDAOResultset.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>

const CompanyKind kManufacturers = {"tlkpManufacturer", "ManufacturerID", "frmManufacturerAdd", "Equipment Manufacturers",
                                    "Manufacturer ID:", 15, false, "frmManufacturerLst", "Manufacturer Listing",
                                    "Manufacturer"};
const CompanyKind kDistributors = {"tlkpDistributor", "DistributorID", "frmDistributorAdd", "Equipment Distributor",
                                   "Distributor ID:", 50, true, "frmDistributorLst", "Distributor Listing",
                                   "Distributor"};

namespace {

EntryWindow::Settings companySettings(const CompanyKind& kind)
{
    EntryWindow::Settings s;
    s.windowName = QLatin1String(kind.entryWindow);
    s.table = QLatin1String(kind.table);
    s.keys = {{QLatin1String(kind.key), KeyKind::Long}};
    s.recordKind = QLatin1String(kind.entryCaption);
    s.counterCode = QLatin1String(kind.key);
    s.promptOnClose = kind.askOnClose;
    return s;
}

ListingWindow::Settings companyListingSettings(const CompanyKind& kind)
{
    ListingWindow::Settings s;
    s.windowName = QLatin1String(kind.listing);
    s.caption = QLatin1String(kind.listingCaption);
    s.listingSql = QStringLiteral("SELECT * FROM [") + QLatin1String(kind.table) + u']';
    s.keys = {{QLatin1String(kind.key), KeyKind::Long}};
    s.recordKind = QLatin1String(kind.recordKind);
    s.entryWindow = QLatin1String(kind.entryWindow);
    return s;
}

// A text box of a field that takes at most `characters`.
QLineEdit* limitedTextBox(QWidget* parent, const char* field, const char* name, int characters)
{
    auto* box = boundTo(new QLineEdit(parent), field, name);
    limitTextLength(box, characters);
    return box;
}

} // namespace

frmCompanyAdd::frmCompanyAdd(const CompanyKind& kind, QWidget* parent) : EntryWindow(companySettings(kind), parent)
{
    setWindowTitle(QLatin1String(kind.entryCaption));
    QWidget* page = body();
    const QByteArray keyBox = QByteArray("txt") + kind.key;
    txtCompanyID = boundTo(new QLineEdit(page), kind.key, keyBox.constData());
    txtCompanyName = limitedTextBox(page, "CompanyName", "txtCompanyName", 50);
    txtContact = limitedTextBox(page, "Contact", "txtContact", 50);
    ContactBoxes::Options contact;
    contact.zipLength = kind.zipCodeLength;
    makeContactBoxes(page, contact);
    cboState->setMinimumContentsLength(8);

    auto* form = new QFormLayout(page);
    form->addRow(QLatin1String(kind.keyLabel), txtCompanyID);
    form->addRow(QStringLiteral("Company Name:"), txtCompanyName);
    form->addRow(QStringLiteral("Contact:"), txtContact);
    form->addRow(QStringLiteral("Main Phone:"), txtMainPhone);
    form->addRow(QStringLiteral("Alt Phone:"), txtAltPhone);
    form->addRow(QStringLiteral("Fax Phone:"), txtFaxPhone);
    form->addRow(QStringLiteral("Email Address:"), txtEmailAddress);
    form->addRow(QStringLiteral("Address 1:"), txtAddress1);
    form->addRow(QStringLiteral("Address 2:"), txtAddress2);
    form->addRow(QStringLiteral("City:"), txtCity);
    form->addRow(QStringLiteral("State Code:"), cboState);
    form->addRow(QStringLiteral("Zip Code:"), txtZipCode);
}

void frmCompanyAdd::loadControls()
{
    fillLookup(*cboState, QLatin1String(kStateListSql));
}

frmCompanyLst::frmCompanyLst(const CompanyKind& kind, QWidget* parent)
    : ListingWindow(companyListingSettings(kind), parent)
{
}
