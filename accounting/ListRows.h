#pragma once
// What the accounting link makes of the package's list records: the lines of
// its choosers (columns joined by a tab) and the rows of its local copies.

#include "platform/accounting/SdkRecord.h"

#include <QtCore/QString>
#include <optional>

class QLocale;

namespace accounting {

// The kinds of item records (`ItemKind`); the record holds its item under the
// kind's element name.
namespace ItemKind {
constexpr int Unknown = 0;
constexpr int NonInventory = 1;
constexpr int OtherCharge = 2;
constexpr int Inventory = 3;
constexpr int InventoryAssembly = 4;
constexpr int FixedAsset = 5;
constexpr int Subtotal = 6;
constexpr int Discount = 7;
constexpr int Payment = 8;
constexpr int SalesTax = 9;
constexpr int SalesTaxGroup = 10;
constexpr int Group = 11;
constexpr int Service = 12;
}

// The kinds of terms records (`TermsKind`).
namespace TermsKind {
constexpr int Standard = 0;
constexpr int DateDriven = 1;
}

// The element a reader takes as present; raises MissingElement without it.
QString requiredText(const Record& record, const QString& name, const QString& what);

// An account line: list identifier, full name.
QString accountLine(const Record& account);

// A class line: the name of a top-level class, the parent's full name, ":"
// and the name one level down; nothing deeper.
std::optional<QString> classLine(const Record& klass);

// Lines 1 to 3, city, state, postal code and country of an address block;
// all empty without one.
struct AddressLines {
    QString line1, line2, line3, city, state, postalCode, country;
};
AddressLines addressLines(const Record& block);

// Puts the chosen line first: 2 moves lines 2 and 3 up, 3 moves line 3 up and
// empties line 2; any other value leaves them. Line 3 stays as it was.
void shiftAddressLines(AddressLines& address, int iAddressColumn);

// The eleven values of a customer or vendor line.
struct ContactRow {
    QString listId;
    QString name;
    AddressLines address;
    QString accountNumber;
    // The vendor's contact, or the full name of the customer's sales rep.
    QString further;

    QString line() const;
};

// The full name of the vendor's vendor type, empty without one.
QString vendorType(const Record& vendor);
ContactRow vendorRow(const Record& vendor, int iAddressColumn);

struct CustomerRow : ContactRow {
    QString firstName, middleName, lastName, namePrefix, nameSuffix;
    QString phone, altPhone, workPhone;
};

// Whether a customer gets a line: active and no sub-customer.
bool customerListed(const Record& customer);
// `useShipTo` takes the ship-to address instead of the bill-to one.
CustomerRow customerRow(const Record& customer, int iAddressColumn, bool useShipTo);

// An item of a kind the link lists: its line is the full name, the
// description and an empty third column.
struct ItemRow {
    QString listId;
    QString fullName;
    QString description;
    // Kind 1 keeps its description out of the local copy.
    bool descriptionStored = true;

    QString line() const;
};
// Nothing for an item of another kind or an inactive one.
std::optional<ItemRow> itemRow(const Record& item);

// Initials and the full name of the person the sales rep is.
std::optional<QString> salesRepLine(const Record& rep);
// List identifier and name of an active ship method.
std::optional<QString> carrierLine(const Record& shipMethod);
// List identifier, name, discount percentage, discount days and due days of
// active terms counted in days; the percentage in the locale's way of
// writing numbers.
std::optional<QString> termsLine(const Record& terms, const QLocale& locale);

} // namespace accounting
