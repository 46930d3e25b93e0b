#include "accounting/ListRows.h"

#include "platform/accounting/SdkError.h"

#include <QtCore/QLocale>
#include <QtCore/QStringList>

namespace accounting {

namespace {

const QChar kTab(u'\t');

QString s(const char* name) { return QString::fromLatin1(name); }

Record required(const Record& record, const QString& name, const QString& what)
{
    if (!record.has(name)) {
        raiseSdkError(SdkError::MissingElement, QStringLiteral("The %1 record has no %2.").arg(what, name));
    }
    return record.record(name);
}

} // namespace

QString requiredText(const Record& record, const QString& name, const QString& what)
{
    if (!record.has(name)) {
        raiseSdkError(SdkError::MissingElement, QStringLiteral("The %1 record has no %2.").arg(what, name));
    }
    return record.text(name);
}

QString accountLine(const Record& account)
{
    return account.text(s("ListID")) + kTab + account.text(s("FullName"));
}

std::optional<QString> classLine(const Record& klass)
{
    switch (klass.number(s("Sublevel"))) {
    case 0: return klass.text(s("Name"));
    case 1: return klass.record(s("ParentRef")).text(s("FullName")) + QLatin1Char(':') + klass.text(s("Name"));
    default: return std::nullopt;
    }
}

AddressLines addressLines(const Record& block)
{
    return AddressLines{block.text(s("Addr1")),  block.text(s("Addr2")),      block.text(s("Addr3")),
                        block.text(s("City")),   block.text(s("State")),      block.text(s("PostalCode")),
                        block.text(s("Country"))};
}

void shiftAddressLines(AddressLines& address, int iAddressColumn)
{
    if (iAddressColumn == 2) {
        address.line1 = address.line2;
        address.line2 = address.line3;
    } else if (iAddressColumn == 3) {
        address.line1 = address.line3;
        address.line2.clear();
    }
}

QString ContactRow::line() const
{
    return QStringList{listId,       name,         address.line1,      address.line2,   address.line3,
                       address.city, address.state, address.postalCode, address.country, accountNumber,
                       further}
        .join(kTab);
}

QString vendorType(const Record& vendor) { return vendor.record(s("VendorTypeRef")).text(s("FullName")); }

ContactRow vendorRow(const Record& vendor, int iAddressColumn)
{
    ContactRow row;
    row.listId = vendor.text(s("ListID"));
    row.name = vendor.text(s("Name"));
    row.address = addressLines(vendor.record(s("VendorAddress")));
    shiftAddressLines(row.address, iAddressColumn);
    row.accountNumber = vendor.text(s("AccountNumber"));
    row.further = vendor.text(s("Contact"));
    return row;
}

bool customerListed(const Record& customer)
{
    return customer.flag(s("IsActive")) && !customer.has(s("ParentRef"));
}

CustomerRow customerRow(const Record& customer, int iAddressColumn, bool useShipTo)
{
    CustomerRow row;
    row.listId = customer.text(s("ListID"));
    row.name = customer.text(s("Name"));
    row.address = addressLines(customer.record(useShipTo ? s("ShipAddress") : s("BillAddress")));
    shiftAddressLines(row.address, iAddressColumn);
    row.accountNumber = customer.text(s("AccountNumber"));
    row.further = customer.record(s("SalesRepRef")).text(s("FullName"));
    row.firstName = customer.text(s("FirstName"));
    row.middleName = customer.text(s("MiddleName"));
    row.lastName = customer.text(s("LastName"));
    row.namePrefix = customer.text(s("Salutation"));
    row.nameSuffix = customer.text(s("Suffix"));
    row.phone = customer.text(s("Phone"));
    row.altPhone = customer.text(s("AltPhone"));
    // The customer record's elements run phone, alternate phone, fax, e-mail:
    // the work phone is the one two after the alternate phone.
    row.workPhone = customer.text(s("Email"));
    return row;
}

QString ItemRow::line() const { return fullName + kTab + description + kTab; }

std::optional<ItemRow> itemRow(const Record& item)
{
    const int kind = int(item.number(s("ItemKind"), ItemKind::Unknown));
    QString element;
    switch (kind) {
    case ItemKind::NonInventory: element = s("ItemNonInventory"); break;
    case ItemKind::Inventory: element = s("ItemInventory"); break;
    case ItemKind::Discount: element = s("ItemDiscount"); break;
    case ItemKind::Group: element = s("ItemGroup"); break;
    default: return std::nullopt;
    }
    const Record record = required(item, element, s("item"));
    if (!record.flag(s("IsActive"))) { return std::nullopt; }
    ItemRow row;
    row.listId = record.text(s("ListID"));
    row.fullName = record.text(s("FullName"));
    if (kind == ItemKind::NonInventory) {
        // The first form's description, else the second form's first one,
        // else the item's name; blanks alone count as nothing.
        row.descriptionStored = false;
        const QString single = record.record(s("SalesOrPurchase")).text(s("Desc"));
        const QString both = record.record(s("SalesAndPurchase")).text(s("SalesDesc"));
        if (!single.trimmed().isEmpty()) {
            row.description = single;
        } else if (!both.trimmed().isEmpty()) {
            row.description = both;
        } else {
            row.description = record.text(s("Name"));
        }
    } else {
        row.description = requiredText(record, kind == ItemKind::Inventory ? s("SalesDesc") : s("ItemDesc"),
                                       s("item"));
    }
    return row;
}

std::optional<QString> salesRepLine(const Record& rep)
{
    if (!rep.flag(s("IsActive"))) { return std::nullopt; }
    const QString initials = requiredText(rep, s("Initial"), s("sales rep"));
    const Record person = required(rep, s("SalesRepEntityRef"), s("sales rep"));
    return initials + kTab + requiredText(person, s("FullName"), s("sales rep"));
}

std::optional<QString> carrierLine(const Record& shipMethod)
{
    const QString listId = requiredText(shipMethod, s("ListID"), s("ship method"));
    const QString name = requiredText(shipMethod, s("Name"), s("ship method"));
    requiredText(shipMethod, s("IsActive"), s("ship method"));
    if (!shipMethod.flag(s("IsActive"))) { return std::nullopt; }
    return listId + kTab + name;
}

std::optional<QString> termsLine(const Record& terms, const QLocale& locale)
{
    if (terms.number(s("TermsKind"), -1) != TermsKind::Standard) { return std::nullopt; }
    const Record standard = required(terms, s("StandardTerms"), s("terms"));
    const QString listId = requiredText(standard, s("ListID"), s("terms"));
    const QString name = requiredText(standard, s("Name"), s("terms"));
    requiredText(standard, s("IsActive"), s("terms"));
    const QString discountDays = requiredText(standard, s("StdDiscountDays"), s("terms"));
    const QString dueDays = requiredText(standard, s("StdDueDays"), s("terms"));
    if (!standard.flag(s("IsActive"))) { return std::nullopt; }
    double percent = 0;
    if (standard.has(s("DiscountPct"))) { percent = standard.text(s("DiscountPct")).toDouble(); }
    QLocale numbers = locale;
    numbers.setNumberOptions(QLocale::OmitGroupSeparator);
    return QStringList{listId, name, numbers.toString(percent, 'g', 15), discountDays, dueDays}.join(kTab);
}

} // namespace accounting
