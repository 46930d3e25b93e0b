#pragma once
// The sales tax an order's promotion calls for: a location that charges sales
// tax puts a taxable order into a tax group (its own default group when the
// order has none) at that group's rate; any other order is taxed at 0 with no
// group. Decided from the location's settings, the tax code's Taxable column
// and the tax group list; the window applies the decision.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <optional>

namespace dao {
class Database;
}

namespace orders {

// DoYouChargeSalesTax and TaxGroupCode of the location's Defaults row.
struct LocationSalesTax {
    bool chargesSalesTax = false;  // a Null setting charges none
    QString taxGroupCode;
};

// The location's setting from the system database; nothing without a Defaults row.
std::optional<LocationSalesTax> readLocationSalesTax(dao::Database& system, long locationNum);

// One row of the tax group list.
struct TaxGroupRow {
    QString taxGroupCode;
    QVariant totalTaxRate;
};

struct SalesTaxDecision {
    enum class Kind {
        Unchanged,    // no Defaults row: the group, its list and the rate stay as they are
        TaxGroup,     // the list is enabled and shows `taxGroupCode`; `taxRate` when the group was found
        NoSalesTax,   // rate 0, the group emptied, the list disabled
    };
    Kind kind = Kind::Unchanged;
    QString taxGroupCode;
    std::optional<double> taxRate;
    // Whether the amounts due are recomputed with the new rate.
    bool recomputeTotals = false;

    friend bool operator==(const SalesTaxDecision&, const SalesTaxDecision&) = default;
};

class DefaultSalesTax {
public:
    // `taxCodeTaxable` is the Taxable column of the order's tax code (an empty
    // value is not taxable), `groupText` what the tax group list shows. A
    // group the list does not hold gets no rate and leaves the rate as it is.
    static SalesTaxDecision decide(const std::optional<LocationSalesTax>& location, bool taxCodeTaxable,
                                   const QString& groupText, const QList<TaxGroupRow>& groups);
};

} // namespace orders
