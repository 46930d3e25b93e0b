// The save of the order window before anything is written: the numbers the
// Save button takes, the branch of the save, a new customer's required
// fields, and the customer row written from the window.

#include "orders/rules/CustomerRowMap.h"
#include "orders/rules/OrderSavePlanner.h"

#include "platform/runtime/AppError.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/VbValue.h"
#include "tests/orders/OrderRulesFixture.h"

#include <QtCore/QHash>

using namespace orders;

namespace {

TEST(OrderSavePlanner, OnlyTheFirstSaveOfANewOrderTakesNumbers)
{
    using Click = OrderSavePlanner::SaveClick;
    struct Case {
        int pushedButton;
        const char* custNum;
        int customerType;
        Click expected;
    };
    const Case cases[] = {
        {0, "", 0, {true, true}},
        {0, "0", 0, {true, true}},
        {0, "0.5", 0, {true, true}},
        {0, "abc", 0, {true, true}},
        // A customer number already in the box is kept.
        {0, "105", 0, {true, false}},
        {0, "1", 0, {true, false}},
        // An existing customer's order takes an order number only.
        {0, "", 1, {true, false}},
        {0, "105", 1, {true, false}},
        // Numbers taken by an earlier click, or an existing order: nothing.
        {1, "", 0, {false, false}},
        {1, "105", 1, {false, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OrderSavePlanner::onSaveClick(c.pushedButton, QLatin1String(c.custNum), c.customerType), c.expected)
            << c.pushedButton << " '" << c.custNum << "' " << c.customerType;
    }
}

TEST(OrderSavePlanner, BranchByPromotionRecordAndCustomer)
{
    using B = OrderSavePlanner::Branch;
    struct Case {
        const char* promoId;
        bool addMode;
        int customerType;
        B expected;
    };
    const Case cases[] = {
        {"", true, 0, B::RefuseNoPromotion},
        {"0", true, 1, B::RefuseNoPromotion},
        {"-4", false, 1, B::RefuseNoPromotion},
        {"", false, 1, B::RefuseNoPromotion},
        {"12", true, 0, B::NewCustomer},
        {" 12", true, 1, B::ExistingCustomer},
        {"12", false, 0, B::ExistingOrder},
        {"12", false, 1, B::ExistingOrder},
        {"12", true, 2, B::ExistingOrder},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OrderSavePlanner::preSaveBranch(QLatin1String(c.promoId), c.addMode, c.customerType), c.expected)
            << "'" << c.promoId << "' " << c.addMode << " " << c.customerType;
    }
    EXPECT_EQ(OrderSavePlanner::noPromotionPrompt(),
              (Prompt{QStringLiteral("Promo Selection is Required!"), 64, QStringLiteral("Information Required:")}));
}

TEST(OrderSavePlanner, FirstEmptyRequiredCustomerFieldOnly)
{
    const QHash<QString, QString> complete{
        {QStringLiteral("txtLastName"), QStringLiteral("Smith")}, {QStringLiteral("txtFirstName"), QStringLiteral("Ann")},
        {QStringLiteral("txtAddr1"), QStringLiteral("1 Main St")}, {QStringLiteral("txtCity"), QStringLiteral("Albany")},
        {QStringLiteral("cboState"), QStringLiteral("NY")},       {QStringLiteral("txtZip"), QStringLiteral("12207")},
        {QStringLiteral("cboCounty"), QStringLiteral("4")},       {QStringLiteral("txtHomePhone"), QStringLiteral("(518) 555-1234")},
        {QStringLiteral("cboDwellingType"), QStringLiteral("1")},
    };
    struct Case {
        QStringList emptied;
        QStringList blanked;
        std::optional<QString> missing;
    };
    const Case cases[] = {
        {{}, {}, std::nullopt},
        {{QStringLiteral("txtLastName"), QStringLiteral("txtCity")}, {}, QStringLiteral("txtLastName")},
        {{QStringLiteral("txtCity"), QStringLiteral("cboDwellingType")}, {}, QStringLiteral("txtCity")},
        {{QStringLiteral("cboDwellingType")}, {}, QStringLiteral("cboDwellingType")},
        // One blank is a value.
        {{}, {QStringLiteral("txtLastName")}, std::nullopt},
        // Fields the save does not require are not asked for.
        {{QStringLiteral("txtAddr2"), QStringLiteral("txtWorkPhoneNumber")}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        QHash<QString, QString> values = complete;
        for (const QString& e : c.emptied) { values[e] = QString(); }
        for (const QString& b : c.blanked) { values[b] = QStringLiteral(" "); }
        EXPECT_EQ(OrderSavePlanner::firstMissingCustomerControl([&](const QString& k) { return values.value(k); }),
                  c.missing)
            << c.emptied.join(u',').toStdString();
    }
}

TEST(CustomerRowMap, ValuesInTheirStoredForm)
{
    using F = CustomerForm;
    struct Case {
        F form;
        QVariant shown;
        QVariant stored;
    };
    const Case cases[] = {
        {F::Text, QStringLiteral(" O\"Brien's "), QStringLiteral(" O\"Brien's ")},
        {F::Text, QStringLiteral(""), QStringLiteral("")},
        {F::Text, vb::Null(), QStringLiteral("")},
        {F::TextOrNull, QStringLiteral(""), vb::Null()},
        {F::TextOrNull, QStringLiteral("1"), QStringLiteral("1")},
        {F::TextOrNull, QStringLiteral(" "), QStringLiteral(" ")},
        {F::Number, QStringLiteral("12"), QStringLiteral("12")},
        {F::Number, QStringLiteral(""), vb::Null()},
        {F::Number, QStringLiteral("  "), vb::Null()},
        {F::Number, vb::Null(), vb::Null()},
        {F::Date, QStringLiteral("02/10/2004"), DateText::makeDateTime(QDate(2004, 2, 10))},
        {F::Date, QDate(2004, 2, 29), DateText::makeDateTime(QDate(2004, 2, 29))},
        {F::Date, QStringLiteral(""), vb::Null()},
        {F::Time, QStringLiteral("3:04:05 PM"), DateText::makeDateTime(DateText::zeroDate(), QTime(15, 4, 5))},
        {F::Time, QTime(9, 30), DateText::makeDateTime(DateText::zeroDate(), QTime(9, 30))},
        {F::Time, vb::Null(), vb::Null()},
    };
    for (const Case& c : cases) {
        const QVariant stored = CustomerRowMap::storedValue(c.form, c.shown);
        EXPECT_EQ(stored.isNull(), c.stored.isNull()) << c.shown.toString().toStdString();
        EXPECT_EQ(stored, c.stored) << c.shown.toString().toStdString();
    }
    EXPECT_THROW(CustomerRowMap::storedValue(F::Date, QStringLiteral("soon")), AppError);
}

class CustomerRowOnTables : public OrderRulesFixture {
protected:
    // A window's values by box: texts as typed, lists by their bound value.
    QHash<QString, QVariant> boxes{
        {QStringLiteral("txtCustNum"), QStringLiteral("101")},
        {QStringLiteral("txtLastName"), QStringLiteral("O\"Brien")},
        {QStringLiteral("txtFirstName"), QStringLiteral("City")},
        {QStringLiteral("txtMiddleName"), QStringLiteral("Q")},
        {QStringLiteral("txtAddr1"), QStringLiteral("1 Main St")},
        {QStringLiteral("txtAddr2"), QStringLiteral("")},
        {QStringLiteral("txtCity"), QStringLiteral("Albany")},
        {QStringLiteral("cboState"), QStringLiteral("NY")},
        {QStringLiteral("txtZip"), QStringLiteral("12207")},
        {QStringLiteral("cboCounty"), QStringLiteral("")},
        {QStringLiteral("cboDwellingType"), 2},
        {QStringLiteral("txtHomePhone"), QStringLiteral("(518) 555-1234")},
        {QStringLiteral("txtWorkPhoneNumber"), QStringLiteral("")},
        {QStringLiteral("txtAltPhone"), QStringLiteral("")},
        {QStringLiteral("cboSalesmanCode"), QStringLiteral("JD")},
        {QStringLiteral("cboAdTracker"), QStringLiteral("")},
        {QStringLiteral("txtEnteredBy"), QStringLiteral("CLERK")},
        {QStringLiteral("datCallDate"), QStringLiteral("02/10/2004")},
        {QStringLiteral("txtCallTime"), QStringLiteral("3:04:05 PM")},
        {QStringLiteral("txtNameSuffix"), QStringLiteral("Jr.")},
        {QStringLiteral("txtShipAddress1"), QStringLiteral("9 Side Rd")},
        {QStringLiteral("txtShipAddress2"), QStringLiteral("")},
        {QStringLiteral("txtShipCity"), QStringLiteral("Troy")},
        {QStringLiteral("cboShipStateCode"), QStringLiteral("NY")},
        {QStringLiteral("txtShipZipCode"), QStringLiteral("12180")},
        {QStringLiteral("txtEmailAddress"), QStringLiteral("ann@example.com")},
        {QStringLiteral("txtDirections"), QStringLiteral("")},
        {QStringLiteral("txtComments"), QStringLiteral("1")},
        {QStringLiteral("cboDepartment"), QStringLiteral("3")},
    };

    CustomerRowMap::ValueOf valueOf()
    {
        return [this](const CustomerColumn& c) { return boxes.value(QLatin1String(c.control)); };
    }

    QVariant stored(long location, const char* column)
    {
        return scalar(QStringLiteral("SELECT [%1] FROM tblCustomers WHERE CustNum = 101 AND LocationNum = %2")
                          .arg(QLatin1String(column))
                          .arg(location));
    }
};

INSTANTIATE_TEST_SUITE_P(, CustomerRowOnTables, everyStore(), storeName);

TEST_P(CustomerRowOnTables, EveryColumnIsACustomerColumn)
{
    ASSERT_EQ(CustomerRowMap::columns().size(), 30U);
    EXPECT_STREQ(CustomerRowMap::columns().front().column, "CustNum");
    for (const CustomerColumn& c : CustomerRowMap::columns()) {
        EXPECT_NO_THROW(data->OpenRecordset(QStringLiteral("SELECT [%1] FROM tblCustomers").arg(QLatin1String(c.column))))
            << c.column;
        EXPECT_EQ(c.control == nullptr, c.source == CustomerSource::WorkstationLocation) << c.column;
    }
}

TEST_P(CustomerRowOnTables, NewCustomerIsInsertedAsTyped)
{
    CustomerRowMap::insertCustomer(*data, valueOf(), 2);
    struct Case {
        const char* column;
        QVariant value;
    };
    const Case cases[] = {
        {"LastName", QStringLiteral("O\"Brien")},
        // A first name that is also a column's name is stored as the name.
        {"FirstName", QStringLiteral("City")},
        {"Address2", QStringLiteral("")},
        {"CountyID", vb::Null()},
        {"TypeofDwellingID", 2},
        {"AdTrackerID", vb::Null()},
        {"CallDate", DateText::makeDateTime(QDate(2004, 2, 10))},
        {"CallTime", DateText::makeDateTime(DateText::zeroDate(), QTime(15, 4, 5))},
        {"ShipStateCode", QStringLiteral("NY")},
        {"LocationNum", 2},
        {"Directions", vb::Null()},
        {"Comments", QStringLiteral("1")},
        {"DepartmentID", 3},
    };
    for (const Case& c : cases) {
        const QVariant value = stored(2, c.column);
        EXPECT_EQ(value.isNull(), c.value.isNull()) << c.column;
        if (!c.value.isNull()) { EXPECT_EQ(value.toString(), c.value.toString()) << c.column; }
    }
    // The location already has customer 101.
    try {
        CustomerRowMap::insertCustomer(*data, valueOf(), 2);
        FAIL() << "a second customer 101 was inserted";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 3022);
    }
}

TEST_P(CustomerRowOnTables, ExistingCustomerIsRewrittenAtThisLocationOnly)
{
    exec("INSERT INTO tblCustomers (CustNum, LocationNum, LastName, City, Comments) VALUES "
         "(101, 2, 'Old', 'Utica', 'old note'), (101, 3, 'Other', 'Buffalo', 'keep'), (102, 2, 'Next', 'Rome', NULL)");
    boxes[QStringLiteral("txtComments")] = QStringLiteral("");
    CustomerRowMap::updateCustomer(*data, valueOf(), 2);
    EXPECT_EQ(stored(2, "LastName"), QStringLiteral("O\"Brien"));
    EXPECT_EQ(stored(2, "City"), QStringLiteral("Albany"));
    EXPECT_TRUE(stored(2, "Comments").isNull());
    EXPECT_EQ(stored(3, "LastName"), QStringLiteral("Other"));
    EXPECT_EQ(stored(3, "Comments"), QStringLiteral("keep"));
    EXPECT_EQ(scalar("SELECT LastName FROM tblCustomers WHERE CustNum = 102"), QStringLiteral("Next"));
    EXPECT_EQ(scalar("SELECT Count(*) FROM tblCustomers").toInt(), 3);

    // A customer the location does not have is not created.
    boxes[QStringLiteral("txtCustNum")] = QStringLiteral("999");
    CustomerRowMap::updateCustomer(*data, valueOf(), 2);
    EXPECT_EQ(scalar("SELECT Count(*) FROM tblCustomers").toInt(), 3);
}

} // namespace
