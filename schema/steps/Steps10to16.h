#pragma once
// Upgrade steps 10 to 16 (registered in the step table by registerSteps10to16).
// Each returns false when a table or query it must change cannot be changed.

class clsData;

namespace schema {

bool DBVersion10(clsData& data);  // e-mail and location on customers and orders, payout reports, statement templates
bool DBVersion11(clsData& data);  // accounting link, posted payout batches, setup checklist
bool DBVersion12(clsData& data);  // orders take their promotion's provider; income-in recalculated
bool DBVersion13(clsData& data);  // PrintInvoicesToScreen becomes a code
bool DBVersion14(clsData& data);  // location-scoped keys
bool DBVersion15(clsData& data);  // replication settings, buy-down, bank deposit, manager pay
bool DBVersion16(clsData& data);  // replication fields and tables, bulk inventory, departments

} // namespace schema
