#include "orders/rules/CustomerRowMap.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/VbValue.h"

namespace orders {

namespace {

using S = CustomerSource;
using F = CustomerForm;

constexpr CustomerColumn kColumns[] = {
    {"CustNum", "txtCustNum", S::BoxText, F::Number},
    {"LastName", "txtLastName", S::BoxText, F::Text},
    {"FirstName", "txtFirstName", S::BoxText, F::Text},
    {"MiddleInitial", "txtMiddleName", S::BoxText, F::Text},
    {"Address1", "txtAddr1", S::BoxText, F::Text},
    {"Address2", "txtAddr2", S::BoxText, F::Text},
    {"City", "txtCity", S::BoxText, F::Text},
    {"StateCode", "cboState", S::BoundValue, F::Text},
    {"ZipCode", "txtZip", S::BoxText, F::Text},
    {"CountyID", "cboCounty", S::BoundValue, F::Number},
    {"TypeofDwellingID", "cboDwellingType", S::BoundValue, F::Number},
    {"HomePhoneNumber", "txtHomePhone", S::BoxText, F::Text},
    {"WorkPhoneNumber", "txtWorkPhoneNumber", S::BoxText, F::Text},
    {"AlternativePhoneNumber", "txtAltPhone", S::BoxText, F::Text},
    {"SalesmanCode", "cboSalesmanCode", S::BoundValue, F::Text},
    {"AdTrackerID", "cboAdTracker", S::BoundValue, F::Number},
    {"EnteredBy", "txtEnteredBy", S::BoxText, F::Text},
    {"CallDate", "datCallDate", S::BoxText, F::Date},
    {"CallTime", "txtCallTime", S::BoxText, F::Time},
    {"NameSuffix", "txtNameSuffix", S::BoxText, F::Text},
    {"ShipAddress1", "txtShipAddress1", S::BoxText, F::Text},
    {"ShipAddress2", "txtShipAddress2", S::BoxText, F::Text},
    {"ShipCity", "txtShipCity", S::BoxText, F::Text},
    // The state's code, as for the bill-to state: the column holds two characters.
    {"ShipStateCode", "cboShipStateCode", S::BoundValue, F::Text},
    {"ShipZipCode", "txtShipZipCode", S::BoxText, F::Text},
    {"EmailAddress", "txtEmailAddress", S::BoxText, F::Text},
    {"LocationNum", nullptr, S::WorkstationLocation, F::Number},
    {"Directions", "txtDirections", S::BoxText, F::TextOrNull},
    {"Comments", "txtComments", S::BoxText, F::TextOrNull},
    {"DepartmentID", "cboDepartment", S::BoundValue, F::Number},
};

bool isBlank(const QVariant& value)
{
    return vb::IsNull(value) || vb::IsEmpty(value) || value.toString().isEmpty();
}

QVariant valueOfColumn(const CustomerColumn& column, const CustomerRowMap::ValueOf& valueOf, long workstationLocation)
{
    if (column.source == CustomerSource::WorkstationLocation) { return static_cast<qlonglong>(workstationLocation); }
    return CustomerRowMap::storedValue(column.form, valueOf(column));
}

std::shared_ptr<dao::Recordset> customerRow(dao::Database& data, const QVariant& custNum, long location)
{
    return data.OpenRecordset(
        QStringLiteral("SELECT * FROM [tblCustomers] WHERE [CUSTNUM] = :customer AND [LocationNum] = :location"),
        dao::dbOpenDynaset, 0,
        {{QStringLiteral("customer"), custNum}, {QStringLiteral("location"), static_cast<qlonglong>(location)}});
}

} // namespace

std::span<const CustomerColumn> CustomerRowMap::columns() { return kColumns; }

QVariant CustomerRowMap::storedValue(CustomerForm form, const QVariant& value)
{
    switch (form) {
    case CustomerForm::Number:
        return isBlank(value) || vb::Trim(value.toString()).isEmpty() ? vb::Null() : value;
    case CustomerForm::Text:
        return vb::IsNull(value) || vb::IsEmpty(value) ? QStringLiteral("") : value.toString();
    case CustomerForm::TextOrNull:
        return isBlank(value) ? vb::Null() : value.toString();
    case CustomerForm::Date:
        if (isBlank(value)) { return vb::Null(); }
        return vb::CDate(value);
    case CustomerForm::Time:
        if (isBlank(value)) { return vb::Null(); }
        return DateText::makeDateTime(DateText::zeroDate(), vb::CDate(value).time());
    }
    return vb::Null();
}

void CustomerRowMap::insertCustomer(dao::Database& data, const ValueOf& valueOf, long workstationLocation)
{
    const QVariant custNum = valueOfColumn(kColumns[0], valueOf, workstationLocation);
    const auto rs = customerRow(data, custNum, workstationLocation);
    rs->AddNew();
    for (const CustomerColumn& column : kColumns) {
        rs->Fields(QLatin1String(column.column)).setValue(valueOfColumn(column, valueOf, workstationLocation));
    }
    rs->Update();
}

void CustomerRowMap::updateCustomer(dao::Database& data, const ValueOf& valueOf, long workstationLocation)
{
    const auto rs = customerRow(data, valueOfColumn(kColumns[0], valueOf, workstationLocation), workstationLocation);
    for (; !rs->EOF_(); rs->MoveNext()) {
        rs->Edit();
        for (const CustomerColumn& column : columns().subspan(1)) {
            rs->Fields(QLatin1String(column.column)).setValue(valueOfColumn(column, valueOf, workstationLocation));
        }
        rs->Update();
    }
}

} // namespace orders
