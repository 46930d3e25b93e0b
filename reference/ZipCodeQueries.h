#pragma once
// What the distance calculator reads of the zip code and state tables. Every
// state code and coordinate reaches SQL as a bound value, so a place name or
// code with an apostrophe is read like any other.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <memory>

class Distance;

namespace dao {
class Database;
class Recordset;
}

namespace reference {

// One zip code row as the city pickers list it.
struct Place {
    QString city;
    QString stateCode;
    QString zipCode;
    QVariant latitude;
    QVariant longitude;
};

// StateCode and Name of every state, in the order of the names (a snapshot).
std::shared_ptr<dao::Recordset> statesByName(dao::Database& data);

// The rows of one state, ordered by city, state and zip code.
QList<Place> placesOfState(dao::Database& data, const QString& stateCode);

// City, StateCode and ZipCode of every zip code row inside the box of the
// last GetRadius, all four edges included, ordered by city, state and zip
// code (a snapshot). Rows in the box's corners lie farther away than the
// radius; they are listed too.
std::shared_ptr<dao::Recordset> zipCodesInBox(dao::Database& data, const Distance& box);

} // namespace reference
