#pragma once
// The "QB Link" chooser of the installer and sales-rep windows lists the
// accounting package's vendors of one vendor type ("INSTALLER" or
// "SALESREP"), each row the vendor's list identifier and its name; the chosen
// identifier is stored as the payee's QBListID. The accounting link, a later
// subsystem, installs the filler at start-up; until then the chooser shows the
// stored link and cannot change it.

#include <functional>

class GridCombo;
class QString;

namespace payouts {

using VendorFiller = std::function<void(GridCombo& chooser, const QString& vendorType)>;

// Installs (or, empty, removes) the filler.
void setVendorFiller(VendorFiller filler);
bool hasVendorFiller();
// Empties the chooser and has the filler list the vendors of the type; false
// (the chooser untouched) without a filler.
bool fillVendors(GridCombo& chooser, const QString& vendorType);

} // namespace payouts
