#pragma once
// Which installers the order window offers, as the location's setting says:
// the active installers of the bill-to state ("State"), every installer whose
// own zip code lies in the box of the location's radius around the bill-to
// zip code ("ZipCode Radius"), the active installers that serve the bill-to
// zip code ("Zip Code"), or all active installers. Installers of every
// location are offered. State names and zip codes reach SQL as bound values.

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <memory>
#include <optional>

namespace dao {
class Database;
class Recordset;
}

namespace orders {

// FilterInstallersBy and ZipCodeRadius (statute miles) of the location's Defaults row.
struct InstallerFilterSetting {
    QString filterBy;
    QVariant zipCodeRadius;
};

// The location's setting from the system database; nothing without a Defaults row.
std::optional<InstallerFilterSetting> readInstallerFilterSetting(dao::Database& system, long locationNum);

struct InstallerListQuery {
    enum class Kind {
        KeepList,   // no setting: the list keeps what it holds
        EmptyList,  // the radius has no centre: the list is emptied
        Query,      // the list is refilled from `sql` with `params`
    };
    Kind kind = Kind::KeepList;
    QString sql;
    QVariantMap params;
};

class InstallerFilter {
public:
    // The installer list for the bill-to state (its name, as the state list
    // shows it) and zip code (as typed). The radius filter reads the zip
    // code's position from the data database; a zip code that is not there,
    // or has no position, offers nobody. A missing radius counts as 0 miles.
    static InstallerListQuery query(dao::Database& data, const std::optional<InstallerFilterSetting>& setting,
                                    const QString& stateName, const QString& zipCode);

    // The rows of a Query (InstallerID, Installer, and for "Zip Code" the
    // served ZipCode) as a snapshot; nullptr for the other kinds.
    static std::shared_ptr<dao::Recordset> open(dao::Database& data, const InstallerListQuery& query);

    // What the list under the setting follows: the state's name, the zip
    // code, or nothing (the list is the same whatever the order's address).
    // Two answers that are equal read the same installers.
    static QString followedBy(const std::optional<InstallerFilterSetting>& setting, const QString& stateName,
                              const QString& zipCode);
};

} // namespace orders
