#include "payouts/VendorLink.h"

#include "core/controls/GridCombo.h"

namespace payouts {

namespace {

VendorFiller& filler()
{
    static VendorFiller installed;
    return installed;
}

} // namespace

void setVendorFiller(VendorFiller f) { filler() = std::move(f); }

bool hasVendorFiller() { return static_cast<bool>(filler()); }

bool fillVendors(GridCombo& chooser, const QString& vendorType)
{
    if (!filler()) { return false; }
    return filler()(chooser, vendorType);
}

} // namespace payouts
