#pragma once
// The system's geography: the distance between two places along the Earth's
// surface (spherical law of cosines), and the latitude and longitude box
// around a place that queries use to find the places within a number of
// statute miles. Touches no database and no window; an instance remembers
// only the box of its last GetRadius.

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QtGlobal>

class Distance {
public:
    // The distance between two places in decimal degrees (numbers, or texts
    // that read as numbers: a coordinate that does not raises 13, a Null 94).
    // `Unit`, upper-cased: "M" statute miles, "N" nautical miles, anything
    // else kilometres. Not rounded.
    double GetDistance(const QVariant& Lat1, const QVariant& Long1, const QVariant& Lat2, const QVariant& Long2,
                       const QString& Unit) const;

    // Stores the box of `IRadius` statute miles around the start and answers
    // True. A radius of 0 is one point; a negative one gives low edges above
    // the high ones, so a query between them finds nothing.
    bool GetRadius(qint16 IRadius, double iStartLat, double iStartlong);

    // The edges of the last box, all 0 before the first GetRadius.
    double LowLatitude() const { return m_lowLatitude; }
    double HighLatitude() const { return m_highLatitude; }
    double LowLongitude() const { return m_lowLongitude; }
    double HighLongitude() const { return m_highLongitude; }

private:
    static double DegreesToRadians(double value);

    double m_lowLatitude = 0;
    double m_highLatitude = 0;
    double m_lowLongitude = 0;
    double m_highLongitude = 0;
};
