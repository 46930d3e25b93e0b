#pragma once
// Upgrade step 23, this program's own after the 22 of the original: a payment
// batch keeps the identity of the statement it was imported from (the digest
// of the statement's bytes; its provider and period are the batch's own), so
// that the same statement is not imported twice; and the DirecTV statement,
// which comes as a workbook, gets its template 'DIRECTPAY' where the data
// folder has none.
//
// The step reaches version 23 through step 22, which the original never ran:
// its ModelNumber index of tlkpModel comes with it.

#include "schema/steps/Steps17to22.h"

namespace schema {

struct StepTable;

bool DBVersion23(clsData& data);

namespace step23 {
bool step23(StepDatabases db);
} // namespace step23

void registerStep23(StepTable& table);

} // namespace schema
