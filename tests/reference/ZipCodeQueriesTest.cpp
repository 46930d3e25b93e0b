// What the distance calculator reads: one state's places in list order, and
// the zip codes inside the box of a radius with all four edges included.

#include "core/calculators/Distance.h"
#include "reference/ZipCodeQueries.h"
#include "tests/reference/ZipCodeFixture.h"

namespace {

class ZipCodeQueries : public OnEveryStore<ZipCodeFixture> {};

INSTANTIATE_TEST_SUITE_P(Stores, ZipCodeQueries, everyStore(), storeName);

TEST_P(ZipCodeQueries, PlacesOfAStateComeByCityStateAndZipCode)
{
    const QList<reference::Place> places = reference::placesOfState(*db, QStringLiteral("mo"));
    QStringList zips;
    for (const reference::Place& place : places) { zips << place.zipCode; }
    EXPECT_EQ(zips, QStringList({"64801", "64106", "63366", "63368", "63101", "63376", "65806"}));
    EXPECT_EQ(places[2].city, QStringLiteral("O'Fallon"));
    EXPECT_DOUBLE_EQ(places[2].latitude.toDouble(), 38.85918);
    EXPECT_TRUE(reference::placesOfState(*db, QStringLiteral("M' OR 'a'='a")).isEmpty());
}

TEST_P(ZipCodeQueries, BoxIncludesItsEdgesAndNothingBeyond)
{
    Distance box;
    box.GetRadius(10, 40, -100);
    const double outside = 1e-7;
    const struct {
        const char* zip;
        const char* city;
        double latitude, longitude;
    } places[] = {
        {"N1", "North Edge", box.HighLatitude(), -100},  {"S1", "South Edge", box.LowLatitude(), -100},
        {"W1", "West Edge", 40, box.LowLongitude()},     {"E1", "East Edge", 40, box.HighLongitude()},
        {"C1", "Corner", box.HighLatitude(), box.HighLongitude()}, {"M1", "Middle", 40, -100},
        {"N2", "Past North", box.HighLatitude() + outside, -100}, {"E2", "Past East", 40, box.HighLongitude() + outside},
    };
    for (const auto& p : places) {
        db->Execute(QStringLiteral("INSERT INTO tblZipCode (ZipCode, City, StateCode, Latitude, Longitude) "
                                   "VALUES ('%1', '%2', 'KS', %3, %4)")
                        .arg(QLatin1String(p.zip), QLatin1String(p.city), QString::number(p.latitude, 'g', 17),
                             QString::number(p.longitude, 'g', 17)),
                    dao::dbFailOnError);
    }

    auto rows = reference::zipCodesInBox(*db, box);
    EXPECT_EQ(column(*rows, QStringLiteral("City")),
              QStringList({"Corner", "East Edge", "Middle", "North Edge", "South Edge", "West Edge"}));
    EXPECT_EQ(rows->FieldCount(), 3);

    const struct {
        const char* what;
        qint16 radius;
        QStringList zips;
    } radii[] = {{"a radius of 0: the one place", 0, {"M1"}}, {"a negative radius: nothing", -10, {}}};
    for (const auto& c : radii) {
        SCOPED_TRACE(c.what);
        box.GetRadius(c.radius, 40, -100);
        auto found = reference::zipCodesInBox(*db, box);
        EXPECT_EQ(column(*found, QStringLiteral("ZipCode")), c.zips);
    }
}

} // namespace
