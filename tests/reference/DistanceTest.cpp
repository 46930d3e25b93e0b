// Great-circle distances against known ones, and the latitude and longitude
// box of a radius.

#include "platform/runtime/AppError.h"
#include "platform/runtime/VbValue.h"
#include "core/calculators/Distance.h"
#include "tests/support/TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

struct KnownDistance {
    const char* what;
    double lat1, long1, lat2, long2;
    const char* unit;
    double expected;
    double tolerance;
};

// Exact figures of the arithmetic (111.12 km to the degree of arc), and city
// pairs against their published great-circle distances in statute miles,
// which a sphere of that size meets within a few tenths of a percent.
const KnownDistance kKnownDistances[] = {
    {"equator, 60 degrees apart", 0, 0, 0, 60, "K", 6667.2, 1e-6},
    {"equator, 60 degrees apart, miles", 0, 0, 0, 60, "M", 4142.81, 0.005},
    {"equator, 60 degrees apart, nautical", 0, 0, 0, 60, "N", 3600, 1e-6},
    {"one degree of arc", 10, 20, 11, 20, "", 111.12, 1e-6},
    {"one degree of arc, lower-case m", 10, 20, 11, 20, "m", 69.0468, 0.0001},
    {"one degree of arc, lower-case n", 10, 20, 11, 20, "n", 60, 1e-6},
    {"one degree of arc, km is kilometres", 10, 20, 11, 20, "km", 111.12, 1e-6},
    {"one degree of arc, K is kilometres", 10, 20, 11, 20, "K", 111.12, 1e-6},
    {"a quarter of a great circle", 0, 0, 0, 90, "K", 10000.8, 1e-6},
    {"a third of a great circle", 0, 0, 0, 120, "M", 8285.61, 0.005},
    {"a third of a great circle, nautical", 0, 0, 0, 120, "N", 7200, 1e-6},
    {"New York to Los Angeles", 40.7128, -74.0060, 34.0522, -118.2437, "M", 2445.6, 2445.6 * 0.003},
    {"Chicago to Houston", 41.8781, -87.6298, 29.7604, -95.3698, "M", 941.9, 941.9 * 0.003},
    {"Seattle to Miami", 47.6062, -122.3321, 25.7617, -80.1918, "M", 2731.6, 2731.6 * 0.003},
    {"Anchorage to Honolulu", 61.2181, -149.9003, 21.3069, -157.8583, "M", 2784.2, 2784.2 * 0.003},
    {"San Francisco to Oakland", 37.7749, -122.4194, 37.8044, -122.2712, "M", 8.3, 0.05},
};

TEST(DistanceTest, KnownDistances)
{
    const Distance distance;
    for (const KnownDistance& c : kKnownDistances) {
        SCOPED_TRACE(c.what);
        const QString unit = QLatin1String(c.unit);
        EXPECT_NEAR(distance.GetDistance(c.lat1, c.long1, c.lat2, c.long2, unit), c.expected, c.tolerance);
        // The same from the other end, and mirrored across Greenwich.
        EXPECT_NEAR(distance.GetDistance(c.lat2, c.long2, c.lat1, c.long1, unit), c.expected, c.tolerance);
        EXPECT_NEAR(distance.GetDistance(c.lat1, -c.long1, c.lat2, -c.long2, unit), c.expected, c.tolerance);
    }
}

TEST(DistanceTest, CoordinatesGivenAsTextReadAsNumbers)
{
    const Distance distance;
    EXPECT_DOUBLE_EQ(distance.GetDistance(QStringLiteral("40.7128"), QStringLiteral("-74.006"),
                                          QStringLiteral(" 34.0522 "), QStringLiteral("-118.2437"), QStringLiteral("M")),
                     distance.GetDistance(40.7128, -74.006, 34.0522, -118.2437, QStringLiteral("M")));
}

TEST(DistanceTest, ACoordinateThatIsNoNumberFails)
{
    const Distance distance;
    const struct {
        QVariant latitude;
        long error;
    } cases[] = {
        {QStringLiteral(""), RuntimeError::TypeMismatch},
        {QStringLiteral("north"), RuntimeError::TypeMismatch},
        {vb::Null(), RuntimeError::InvalidUseOfNull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.latitude.toString().toStdString());
        try {
            distance.GetDistance(c.latitude, 0, 10, 10, QStringLiteral("M"));
            ADD_FAILURE() << "no error";
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), c.error);
        }
    }
}

// At the first latitudes sin² + cos² rounds to a little more than 1, at
// 40.7128 to a little less; at the opposite ends of these diameters the cosine
// rounds to a little less than -1, outside the arc cosine's range.
TEST(DistanceTest, IdenticalPlacesAreZeroAndOppositePlacesHalfACircle)
{
    const Distance distance;
    for (double latitude : {30.3144, 2.9547, 12.5099, -37.4189, 40.7128, 0.0, 89.9}) {
        SCOPED_TRACE(latitude);
        const double same = distance.GetDistance(latitude, -73.5, latitude, -73.5, QStringLiteral("K"));
        EXPECT_EQ(same, 0.0);
    }
    const struct {
        double lat1, long1, lat2, long2;
    } opposite[] = {{23.024, -8.9007, -23.024, 171.0993}, {-10.7283, 121.8933, 10.7283, -58.1067}, {0, 0, 0, 180}};
    for (const auto& c : opposite) {
        const double half = distance.GetDistance(c.lat1, c.long1, c.lat2, c.long2, QStringLiteral("K"));
        EXPECT_FALSE(std::isnan(half));
        EXPECT_NEAR(half, 20001.6, 1e-6);
    }
}

struct RadiusCase {
    const char* what;
    qint16 radius;
    double latitude, longitude;
    double latitudeHalfWidth, longitudeHalfWidth;
    double tolerance;
};

const RadiusCase kRadiusCases[] = {
    {"10 miles on the equator", 10, 0, 0, 0.1448321, 0.1448321, 1e-7},
    {"10 miles at latitude 45", 10, 45, -93, 0.1448321, 0.2048236, 1e-7},
    {"25 miles at New York", 25, 40.75064, -73.99728, 0.3620803, 0.4779574, 1e-6},
    {"a radius of 0 is one point", 0, 38.85918, -90.71964, 0, 0, 0},
    {"a negative radius turns the box inside out", -5, 38.85918, -90.71964, -0.0724161, -0.0929973, 1e-6},
};

TEST(DistanceTest, RadiusBox)
{
    for (const RadiusCase& c : kRadiusCases) {
        SCOPED_TRACE(c.what);
        Distance distance;
        EXPECT_TRUE(distance.GetRadius(c.radius, c.latitude, c.longitude));
        EXPECT_NEAR(distance.LowLatitude(), c.latitude - c.latitudeHalfWidth, c.tolerance);
        EXPECT_NEAR(distance.HighLatitude(), c.latitude + c.latitudeHalfWidth, c.tolerance);
        EXPECT_NEAR(distance.LowLongitude(), c.longitude - c.longitudeHalfWidth, c.tolerance);
        EXPECT_NEAR(distance.HighLongitude(), c.longitude + c.longitudeHalfWidth, c.tolerance);
    }
}

TEST(DistanceTest, BoxAtAPoleCoversEveryLongitude)
{
    for (double pole : {90.0, -90.0}) {
        Distance distance;
        EXPECT_TRUE(distance.GetRadius(1, pole, 0));
        EXPECT_TRUE(std::isfinite(distance.HighLongitude()));
        EXPECT_GT(distance.HighLongitude(), 1e10);
        EXPECT_LT(distance.LowLongitude(), -1e10);
    }
}

TEST(DistanceTest, BoundsAreZeroUntilTheFirstBoxAndKeptByDistances)
{
    Distance distance;
    EXPECT_EQ(distance.LowLatitude(), 0);
    EXPECT_EQ(distance.HighLatitude(), 0);
    EXPECT_EQ(distance.LowLongitude(), 0);
    EXPECT_EQ(distance.HighLongitude(), 0);

    distance.GetRadius(10, 45, -93);
    const double low = distance.LowLongitude();
    distance.GetDistance(1, 2, 3, 4, QStringLiteral("M"));
    EXPECT_EQ(distance.LowLongitude(), low);
}

} // namespace
