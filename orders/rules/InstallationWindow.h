#pragma once
// The window of days that the installation listing shows: the active orders
// (status below 90) and, for a picked date, those scheduled on its calendar
// day, its Sunday-to-Saturday week or its month. Weeks are counted from the
// week that holds 1 January, so the week of New Year is cut in two at the
// turn of the year. The time of day of a scheduled date does not matter.

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

namespace orders {

class InstallationWindow {
public:
    struct Condition {
        QString where;  // the listing query's condition, beginning with WHERE
        QVariantMap params;
    };

    // The condition for a "Filter by:" choice ("All", "Day", "Week", "Month")
    // and the picked date; any other choice, or an invalid date, lists every
    // active order.
    static Condition condition(const QString& filterBy, const QDate& picked);
};

} // namespace orders
