#pragma once
// What choosing a promotion copies into the order: each value the promotion
// picker gives, the order window's box that takes it and the tblOrderHeader
// column behind that box. Several names differ between the promotion and the
// order (the term's "Terms", the commission-paying flag, the installer pays
// that land in the "Possible" boxes), so the copy goes by this table, never by
// matching names.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <functional>
#include <span>
#include <utility>

namespace orders {

enum class BoxKind { Text, Count, Amount, Flag, Code };

struct PromotionField {
    const char* member;   // the picker's value
    const char* control;  // the order window's box
    const char* column;   // tblOrderHeader
    BoxKind kind;
};

class PromotionFieldMap {
public:
    // Every copied value, in the order the window sets its boxes. Right after
    // TaxCode the window positions the tax-code list on that code and applies
    // the default sales tax (DefaultSalesTax). Nothing else of the order is set.
    static std::span<const PromotionField> fields();

    // The header values a chosen promotion gives, column by column in copy
    // order, from the picker's value of each member: a flag is ticked (-1) for
    // True and cleared (0) for anything else, Null included; every other
    // value is taken as it is.
    static QList<std::pair<QString, QVariant>> headerValues(
        const std::function<QVariant(const QString& member)>& pickerValue);
};

} // namespace orders
