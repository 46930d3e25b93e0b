#pragma once
// The total rate of a tax group and the stored copy of it that order entry
// charges. A group's total is the sum of the rates (percent) of its member tax
// items at its location; a member whose tax item is gone counts for nothing.
// Rates are added in ten-thousandths of a percent, so the total is the exact
// sum of the rates as they are shown (6.25 + 1.1 + 0.375 is 7.725), whatever
// the floating-point form of each rate.
//
// The stored functions write into the caller's transaction: every change of a
// membership or of a member's rate stores the new total in the same
// transaction, so tlkpTaxGroup.TotalTaxRate never disagrees with the members.

#include "platform/runtime/Currency.h"

#include <QtCore/QString>
#include <memory>

namespace dao {
class Database;
class Recordset;
}

namespace codes {

// The members of a group that have a tax item at the group's location, with
// the item's description and rate: LocationNum, TaxGroupCode, TaxItemCode,
// Description, TaxRate. The statement takes the group as ":LocationNum" and
// ":TaxGroupCode".
QString GroupMembersSql();
std::shared_ptr<dao::Recordset> OpenGroupMembers(dao::Database& db, qint32 location, const QString& groupCode);

// The group's total rate in percent, to 1/10000; 0 for a group without members.
Currency GroupTotalRate(dao::Database& db, qint32 location, const QString& groupCode);
// The same as the double of TotalTaxRate.
double GroupTotalTaxRate(dao::Database& db, qint32 location, const QString& groupCode);

// Writes the group's total into its TotalTaxRate; nothing when the group has no row.
void StoreGroupTotalTaxRate(dao::Database& db, qint32 location, const QString& groupCode);
// Stores the total of every group of the location that has the tax item as a member.
void StoreTotalsOfGroupsWith(dao::Database& db, qint32 location, const QString& taxItemCode);

// Removes one member from its group and stores the group's new total.
void DeleteGroupMember(dao::Database& db, qint32 location, const QString& groupCode, const QString& taxItemCode);
// Removes every member of the group (its row is the caller's to delete).
void DeleteGroupMembers(dao::Database& db, qint32 location, const QString& groupCode);
// Members stored under a group code that has no group row at the location
// (added to a group that was then never saved) are removed.
void DeleteMembersWithoutGroup(dao::Database& db, qint32 location, const QString& groupCode);

} // namespace codes
