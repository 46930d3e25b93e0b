#pragma once
// The "QB Link" chooser of the installer and sales-rep windows lists the
// accounting package's vendors of one vendor type ("INSTALLER" or
// "SALESREP"), each row the vendor's list identifier and its name; the chosen
// identifier is stored as the payee's QBListID. The accounting link, a later
// subsystem, installs the filler at start-up; without it, or while the
// location links to no accounting package, the chooser shows the stored link
// and cannot change it.

#include <functional>

class GridCombo;
class QString;

namespace payouts {

// Lists the vendors of the type in the emptied chooser and answers true; false,
// the chooser untouched, when the location links to no accounting package.
using VendorFiller = std::function<bool(GridCombo& chooser, const QString& vendorType)>;

// Installs (or, empty, removes) the filler.
void setVendorFiller(VendorFiller filler);
bool hasVendorFiller();
// Has the filler list the vendors of the type; false (the chooser untouched)
// without a filler or when the filler lists none.
bool fillVendors(GridCombo& chooser, const QString& vendorType);

} // namespace payouts
