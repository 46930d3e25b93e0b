#pragma once
// What each of the program's rights lets a person write on the shop's
// server (dao::server::ShopGrants), decided by the tables each right's
// menus and windows keep: a right's own area of the catalogue, and what its
// saves write beside it. Everyone logged in reads every table (the listings,
// look-ups and reports of the daily work) and writes the login log, the
// change logs, the counters and the work tables of reports and loads.

#include "platform/dao/postgres/ServerRoles.h"

namespace schema {

// The program's rights, by their fields of the users' table, that become
// roles of the shop's server.
const QStringList& serverRights();

dao::server::ShopGrants shopGrants();

// Makes the shop's roles and grants (dao::server::establishShopRoles) as the
// shop's owner, whom `owner` names, and the indexes the listings ask for
// (makeListingIndexes) with the store's own that follow them.
void establishShopRoles(const dao::server::Settings& owner);

// The user maintenance on the shop's server, inside its transaction on the
// system database `system` (nothing on a data folder, whose workgroup is the
// program's): the login of `userID` made or kept, given `password` when one
// was typed, and a member of the rights its rows of the users' table hold
// (a right held at any location); without any row left, the login goes.
void userLoginChanged(dao::Database& system, const QString& userID, const QString& password = QString());

// Whether the users' rows keep the program's hash of a password: on the
// server the logins check passwords, and nothing of them is kept in a row.
bool keepsPasswordHashes(const dao::Database& system);

} // namespace schema
