#pragma once
// A new shop's data made on the shop's own server: the three schemas at the
// current version with the rows and the workgroup account a new data folder
// gets, made by the same code.

#include "core/StageProgress.h"

#include <QtCore/QString>
#include <functional>

namespace dao::server {
struct Settings;
class PostgresConnection;
}

namespace shopServer {

// Makes the shop's data in the database the settings name, whose three
// schemas must hold nothing yet (core/ShopServer.h holdsNoShop): the
// tables, indexes and stored queries of version 0 with their rows and the
// reference rows of a new folder (schema/DataFolder.h), the workgroup
// account the global data object uses (schema/DataFolder.h workgroupUserId,
// its password `password` or as a folder gets it, kept only as a hash), then
// the upgrade steps and the schema check that every opening runs.
//
// Everything is made in a set of schemas of its own ("qznew_" followed by
// each schema's name) and put in the place of the shop's schemas in one
// transaction at the end: a run that fails or is cut short leaves no shop's
// schema, and the next run drops what it left. One workstation makes a shop
// at a time; another waits for it up to "Database/UpgradeWaitSeconds" (60).
//
// Raises 3146 when the server cannot be reached or refuses (what to check,
// never the secret), 3204 when the shop's schemas hold data already, 3260
// when another workstation is still making it, and the error of the step
// that failed otherwise.
//
// `progress` is told as each of the kNewShopStages stages begins.
void makeNewShop(const dao::server::Settings& settings, const QString& password = QString(),
                 const StageProgress& progress = {});

// How many stages makeNewShop tells: the database prepared, the three
// databases made, the workgroup, the upgrade, the shop's data put in place.
inline constexpr int kNewShopStages = 7;

// What the lock of the shop database is taken for while a shop is made
// (dao::server::PostgresConnection::lockShop).
inline constexpr const char* kNewShopLock = "quenzar new shop";

// The three databases at version 0 in the schemas the settings name, made
// and empty: what makeNewShop builds before the upgrade, as a new folder's
// files are made (each database in one transaction).
void makeBaseSchemas(const dao::server::Settings& settings, const StageProgress& progress = {});

// The settings of the schemas a shop is built in before it is put in place:
// each of the shop's schema names after `prefix`.
dao::server::Settings buildSettings(const dao::server::Settings& settings, const QString& prefix);

// Builds a shop's three schemas, as makeNewShop does, in the schemas `build`
// names (buildSettings), dropping what a run cut short left there first:
// the database prepared, the three databases at version 0, the workgroup
// account (`password` as in makeNewShop), the upgrade and the schema check.
// Only the tables, their definitions and a new shop's rows: the roles and
// grants follow the schemas once they are in their place.
void buildShopSchemas(const dao::server::Settings& build, const QString& password = QString(),
                      const StageProgress& progress = {});
// What a shop's schemas get from the program beside their rows, made again
// as the owner the settings name: the stored queries' views from the
// definitions the schemas hold, and the schema check every opening runs
// (the upgrade, the views' write triggers, the change marks, the store's
// indexes). The roles, grants and masked views follow the schemas into
// their place (schema::establishShopRoles).
void remakeShopViews(const dao::server::Settings& settings);
// Drops the schemas `build` names, keeping quiet about a failure: the next
// build drops them.
void dropBuiltSchemas(const dao::server::Settings& build) noexcept;

// What the schemas a restore builds the shop's in begin with (buildSettings).
inline constexpr const char* kRestorePrefix = "qzrestore_";

// Drops what a restore cut short (the program killed in the middle) left
// beside the shop's schemas on the server `conn` is a connection to: the
// schemas it was building. Nothing while a restore, a move or a new shop is
// at work on the shop (they hold kNewShopLock), nor where the session may
// not drop them (a person's login): the owner's next opening, a repair or
// the next restore does it.
void dropLeftRestoreSchemas(dao::server::PostgresConnection& conn);

// Called at each stage of making a shop (the schemas made, each database
// filled, the workgroup, the upgrade) with the stage's name; a test makes it
// fail there.
void setNewShopHook(std::function<void(const QString& stage)> hook);

} // namespace shopServer
