#include "inventory/LocationWindows.h"

#include "core/controls/BoundBox.h"
#include "core/controls/TextLimit.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

EntryWindow::Settings locationSettings()
{
    EntryWindow::Settings s;
    s.windowName = QStringLiteral("frmLocationAdd");
    s.table = QStringLiteral("tlkpLocations");
    s.keys = {{QStringLiteral("LocationNum"), KeyKind::Integer}};
    s.recordKind = QStringLiteral("Inventory Locations");
    s.counterCode = QStringLiteral("LocationNum");
    return s;
}

ListingWindow::Settings locationListingSettings()
{
    ListingWindow::Settings s;
    s.windowName = QStringLiteral("frmLocationLst");
    s.caption = QStringLiteral("Location Listing");
    s.listingSql = QStringLiteral("SELECT * from [tlkpLocations]");
    s.keys = {{QStringLiteral("LocationNum"), KeyKind::Integer}};
    s.recordKind = QStringLiteral("Location");
    s.entryWindow = QStringLiteral("frmLocationAdd");
    s.variant = ListingWindow::Variant::Plain;
    // Locations are never deleted: units, orders and users keep their numbers.
    s.deleteByRight = false;
    return s;
}

} // namespace

frmLocationAdd::frmLocationAdd(QWidget* parent) : EntryWindow(locationSettings(), parent)
{
    setWindowTitle(QStringLiteral("Inventory Locations"));
    cmdNew()->setText(QStringLiteral("&Save"));
    cmdClose()->setText(QStringLiteral("C&lose"));
    txtLocationNum = boundTo(new QLineEdit(body()), "LocationNum", "txtLocationNum");
    txtDescription = boundTo(new QLineEdit(body()), "Description", "txtDescription");
    limitTextLength(txtDescription, 50);
    auto* form = new QFormLayout(body());
    form->addRow(QStringLiteral("LocationNum:"), txtLocationNum);
    form->addRow(QStringLiteral("Description:"), txtDescription);
}

qint16 frmLocationAdd::LocationNum() const { return static_cast<qint16>(keyValue().toInt()); }

void frmLocationAdd::setLocationNum(qint16 location) { setKeyValue(QVariant::fromValue(location)); }

frmLocationLst::frmLocationLst(QWidget* parent) : ListingWindow(locationListingSettings(), parent) {}
