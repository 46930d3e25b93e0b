#include "reference/ZipCodeWindows.h"

#include "core/WindowOpeners.h"
#include "core/controls/BoundBox.h"
#include "core/controls/DataChangedTracker.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace reference {

namespace {

EntryWindow::Settings entrySettings()
{
    EntryWindow::Settings s;
    s.windowName = QStringLiteral("frmZipCodeAdd");
    s.table = QStringLiteral("tblZipCode");
    s.keys = {{QStringLiteral("ZipCode"), KeyKind::Text, QStringLiteral("Please Enter Zip Code:"),
               QStringLiteral("Zip Code IS REQUIRED:")},
              {QStringLiteral("City"), KeyKind::Text, QStringLiteral("Please Enter City:"),
               QStringLiteral("City IS REQUIRED:")}};
    s.recordKind = QStringLiteral("Zip Code and City");
    return s;
}

ListingWindow::Settings listingSettings()
{
    ListingWindow::Settings s;
    s.windowName = QStringLiteral("frmZipCodeLst");
    s.caption = QStringLiteral("Zip Code Listing");
    s.listingSql = QStringLiteral("SELECT * FROM [tblZipCode]");
    s.keys = {{QStringLiteral("ZipCode"), KeyKind::Text}, {QStringLiteral("City"), KeyKind::Text}};
    s.recordKind = QStringLiteral("Zip Code");
    s.entryWindow = QStringLiteral("frmZipCodeAdd");
    s.variant = ListingWindow::Variant::Search;
    s.searchSql = QStringLiteral(
        "SELECT [SearchBy], [SearchTypeID] FROM [tlkpSearchBy] WHERE [Table] = 'ZipCode' ORDER BY [OrderBy]");
    s.filterBanner = QStringLiteral("Zip Code Filter On - Click Here to Clear");
    s.deleteByRight = false;
    return s;
}

// A number column takes only what reads as a number: any other text would be
// written as 0, and a place at latitude 0 is in no radius a search draws.
void acceptOnly(QLineEdit* box, const char* pattern)
{
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QLatin1String(pattern)), box));
}

} // namespace

frmZipCodeAdd::frmZipCodeAdd(QWidget* parent) : EntryWindow(entrySettings(), parent)
{
    setWindowTitle(QStringLiteral("Zip Code"));
    cmdNew()->setText(QStringLiteral("Sa&ve "));
    auto* form = new QFormLayout(body());
    // Each box takes at most this many characters. Time zone, population and
    // the coordinates take as many as the longest value of the shipped list
    // ("-10", six digits, "-14.21984", "-100.14319"): a stored value cut down
    // to its box would be written back cut down by the next save.
    const auto add = [this, form](const char* label, const char* field, const char* name, int characters) {
        auto* box = boundTo(new QLineEdit(body()), field, name);
        box->setMaxLength(characters);
        form->addRow(QLatin1String(label), box);
        return box;
    };
    txtZipCode = add("Zip Code:", "ZipCode", "txtZipCode", 6);
    txtStateCode = add("State Code:", "StateCode", "txtStateCode", 2);
    txtCity = add("City:", "City", "txtCity", 50);
    // Wide enough for a long place name and the caption that names it.
    txtCity->setMinimumWidth(360);
    txtAreaCode = add("Area Code:", "AreaCode", "txtAreaCode", 8);
    txtTimeZone = add("Time Zone:", "TimeZone", "txtTimeZone", 3);
    txtPopulation = add("Population:", "Population", "txtPopulation", 7);
    txtLatitude = add("Latitude:", "Latitude", "txtLatitude", 9);
    txtLongitude = add("Longitude:", "Longitude", "txtLongitude", 10);
    txtCountyDesc = add("County Desc:", "CountyDesc", "txtCountyDesc", 30);
    txtCountyID = add("CountyID:", "CountyID", "txtCountyID", 5);
    txtMSA = add("MSA:", "MSA", "txtMSA", 50);
    txtPMSA = add("PMSA:", "PMSA", "txtPMSA", 50);
    txtDMA = add("DMA:", "DMA", "txtDMA", 50);
    acceptOnly(txtPopulation, "\\d*");
    acceptOnly(txtCountyID, "\\d*");
    acceptOnly(txtLatitude, "-?\\d{0,2}(\\.\\d*)?");
    acceptOnly(txtLongitude, "-?\\d{0,3}(\\.\\d*)?");
}

bool frmZipCodeAdd::PostLoad(std::shared_ptr<dao::Recordset>& rsIn)
{
    if (!EntryWindow::PostLoad(rsIn)) { return false; }
    if (PushedButton() == 0) { return true; }
    // A text box shows a number with two decimals, and the next save would
    // write it back so: a place would move by up to half a mile and leave the
    // radius searches that should find it.
    const struct {
        QLineEdit* box;
        const char* field;
    } coordinates[] = {{txtLatitude, "Latitude"}, {txtLongitude, "Longitude"}};
    for (const auto& c : coordinates) {
        const QVariant value = rsIn->Fields(QLatin1String(c.field)).Value();
        const TransferGuard shown(c.box);
        c.box->setText(value.isNull() ? QString() : QString::number(value.toDouble(), 'g', 15));
    }
    return true;
}

frmZipCodeLst::frmZipCodeLst(QWidget* parent) : ListingWindow(listingSettings(), parent) {}

void registerZipCodeWindows()
{
    windowOpeners().registerOpener(QStringLiteral("frmZipCodeLst"), [] { return new frmZipCodeLst; });
    windowOpeners().registerOpener(QStringLiteral("frmZipCodeAdd"), [] { return new frmZipCodeAdd; });
}

} // namespace reference
