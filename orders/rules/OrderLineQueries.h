#pragma once
// What the order's stored lines tell its checks and calculations: how many
// receivers it has and whether every line carries its equipment numbers. The
// order is found by location and order number, both bound.

#include "orders/rules/RulePrompt.h"

namespace dao {
class Database;
}

namespace orders {

// The order's receiver lines (product type "REC") that have a model number.
long CountReceivers(dao::Database& data, long locationNum, long orderNum);

// True when no line of the order, receiver or not, lacks its card number, nor
// its serial number when `matchOnID` is 1. A number stored as an empty text is
// not missing.
bool AllLinesHaveNumbers(dao::Database& data, long locationNum, long orderNum, int matchOnID);

// The refusal when the order's receiver count differs from its receiver lines.
Prompt receiverCountMismatch();

} // namespace orders
