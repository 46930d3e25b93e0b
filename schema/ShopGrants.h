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
// shop's owner, whom `owner` names, and the owner's indexes (below).
void establishShopRoles(const dao::server::Settings& owner);
// The roles and grants alone, inside the caller's transaction on `conn`, the
// owner's connection to the shop's system schema; the caller makes the
// owner's indexes once the transaction is committed.
void establishShopRoles(dao::server::PostgresConnection& conn, const dao::server::Settings& owner);
// The indexes the listings ask for (makeListingIndexes), with the store's own
// that follow them, made as the shop's owner: a person's login may not.
void makeOwnersIndexes(const dao::server::Settings& owner);
// The shop's logins kept for the data in the schemas `to` names, which is to
// take the place of the shop's in those `from` names
// (dao::server::carryShopLogins).
void carryShopLogins(dao::server::PostgresConnection& conn, const dao::server::Settings& from,
                     const dao::server::Settings& to);

// Gives the shop's people what a new shop gives them on tables that the
// shop's owner made by hand in `which`'s schema (the data manager's CREATE
// TABLE): everyone reads them and Delete Authority deletes their rows. A
// table with a card or identity number (cardNumbers::isMaskedField) is read
// only by the right that reads such numbers whole, until the shop's roles
// are made again (establishShopRoles), which give it its masked view. No
// other grant or view of the shop changes, so that the sessions of the
// people at work keep working.
void grantTablesMadeByHand(const dao::server::Settings& owner, dao::server::ShopDatabase which,
                           const QStringList& tables);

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
