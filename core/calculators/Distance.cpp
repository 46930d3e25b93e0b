#include "core/calculators/Distance.h"

#include "platform/runtime/VbValue.h"

#include <algorithm>
#include <cmath>

namespace {

// The box has its own, shorter pi: with it the cosine of latitude 90 is tiny
// but not 0, so a box at a pole covers every longitude instead of dividing by 0.
constexpr double kPiForDistance = 3.14159265358979;
constexpr double kPiForBox = 3.141592653589;
constexpr double kHalfTurnDegrees = 180;
constexpr double kKilometresPerDegree = 111.12;
constexpr double kKilometresPerStatuteMile = 1.609344;
constexpr double kKilometresPerNauticalMile = 1.852;
constexpr double kFeetPerNauticalMile = 6076;
constexpr double kFeetPerStatuteMile = 5280;
constexpr double kNauticalMilesPerDegree = 60;

} // namespace

double Distance::DegreesToRadians(double value) { return value * kPiForDistance / kHalfTurnDegrees; }

double Distance::GetDistance(const QVariant& Lat1, const QVariant& Long1, const QVariant& Lat2, const QVariant& Long2,
                             const QString& Unit) const
{
    const double a1 = DegreesToRadians(vb::CDbl(Lat1));
    const double a2 = DegreesToRadians(vb::CDbl(Lat2));
    const double d = std::abs(DegreesToRadians(vb::CDbl(Long1)) - DegreesToRadians(vb::CDbl(Long2)));
    // Rounding can carry the cosine of the angle just past 1 (the same place)
    // or -1 (opposite ends of a diameter), where the arc cosine has no value.
    const double x = std::clamp(std::sin(a1) * std::sin(a2) + std::cos(a2) * std::cos(a1) * std::cos(d), -1.0, 1.0);
    // The same place is no distance at all, however the sum above rounds.
    const double theta = (a1 == a2 && d == 0) ? 0.0 : std::acos(x);
    const double km = ((theta / kPiForDistance) * kHalfTurnDegrees) * kKilometresPerDegree;

    const QString unit = Unit.toUpper();
    if (unit == QLatin1String("M")) { return km / kKilometresPerStatuteMile; }
    if (unit == QLatin1String("N")) { return km / kKilometresPerNauticalMile; }
    return km;
}

bool Distance::GetRadius(qint16 IRadius, double iStartLat, double iStartlong)
{
    const double r = IRadius;
    const double latitudeHalfWidth = r / ((kFeetPerNauticalMile / kFeetPerStatuteMile) * kNauticalMilesPerDegree);
    const double c = std::cos(iStartLat * kPiForBox / kHalfTurnDegrees);
    const double longitudeHalfWidth = r / (((c * kFeetPerNauticalMile) / kFeetPerStatuteMile) * kNauticalMilesPerDegree);
    m_lowLatitude = iStartLat - latitudeHalfWidth;
    m_highLatitude = iStartLat + latitudeHalfWidth;
    m_lowLongitude = iStartlong - longitudeHalfWidth;
    m_highLongitude = iStartlong + longitudeHalfWidth;
    return true;
}
