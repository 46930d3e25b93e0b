// Invoices and purchase orders of real GnuCash books: read into the work
// tables, invoices posted from EDI orders with the location's numbering and
// from purchase orders, and deposits posted as journal entries; the shop's
// data on a data folder and on its server.

#include "tests/accounting/AccountingFixture.h"

#include "platform/dao/FieldTypes.h"
#include "platform/dao/QueryDef.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

namespace {

// The shop's book with a purchase order (a vendor bill billed to a customer)
// and an earlier invoice, each with an item line, a note line, a line without
// an item, a note line without a text and a second item line.
QJsonObject documentsBook()
{
    QJsonObject book = shopBook();
    static const char* const documents = R"({
      "bills": [{"id": "PO-1", "vendor": "Dish Supply Co", "date": "2024-03-01", "billTo": "Evans Household",
                 "notes": "Rush\nDue date: 2024-03-20\nExpected date: 2024-03-18\nVendor message: Thanks",
                 "lines": [{"action": "RCV-500", "description": "Receiver", "quantity": "2", "price": "149.99"},
                           {"action": "SPECINST", "description": "Leave at the back door"},
                           {"description": "Freight is included"},
                           {"action": "SPECINST"},
                           {"action": "DISH-18", "quantity": "1", "price": "49.5"}]}],
      "invoices": [{"id": "04-007", "customer": "Frank's Bar", "date": "2024-02-01",
                    "lines": [{"action": "RCV-500", "description": "Receiver", "quantity": "1", "price": "150"},
                              {"action": "SPECINST", "description": "Call first"},
                              {"description": "Freight is included"},
                              {"action": "specinst", "description": "Lower case is an item", "price": "1"},
                              {"action": "DISH-18", "quantity": "3", "price": "0.3333"}]}]
    })";
    const QJsonObject more = QJsonDocument::fromJson(QByteArray(documents)).object();
    for (auto it = more.begin(); it != more.end(); ++it) { book.insert(it.key(), it.value()); }
    return book;
}

class DocumentsTest : public OnEveryStore<AccountingFixture> {
protected:
    void SetUp() override
    {
        AccountingFixture::SetUp();
        if (HasFatalFailure()) { return; }
        system = openDatabase(dao::server::ShopDatabase::System);
        createSystemCatalogueTables(*system, {QStringLiteral("DEFAULTS")});
        setRule("1", 2004, 6);
        for (const char* ddl : {
                 "CREATE TABLE Order_Header (CUSTID_HDR TEXT(20), CUSTPODATE_HDR TEXT(20), CUSTPONUM_HDR TEXT(30), "
                 "POSDQ_HDR TEXT(10), EDI_CUSTNUM TEXT(40), SOE_TERMS_HDR TEXT(40), SOE_SHPVIA_HDR TEXT(40), "
                 "SOE_Freight_Description TEXT(50), SOE_ORDERNUM TEXT(20), EDI_SHIPBYDATE DATETIME, "
                 "EDI_ShipDate DATETIME, EDI_InvoiceNum TEXT(30), EDI_INVOICEDATE DATETIME)",
                 "CREATE TABLE Order_Detail (CUSTID_DET TEXT(20), CUSTPODATE_DET TEXT(20), CUSTPONUM_DET TEXT(30), "
                 "POSDQ_DET TEXT(10), PROD_LINEITEM SMALLINT, SOE_PRODUCT_NUMBER TEXT(40), "
                 "SOE_Product_Description TEXT(80), SOE_LINEITEMNUM SMALLINT, SOE_QTY_BILLED DOUBLE, SOE_UM TEXT(4), "
                 "SOE_UNIT_PRICE CURRENCY, SOE_ORDERNUM TEXT(20), STATUS_DET TEXT(2), ORDERINSOE BIT, "
                 "PROD_QUANTITY DOUBLE, PROD_UNITPRICE CURRENCY, PROD_UNITBASIS TEXT(4), "
                 "EDI_INVOICE_QUANTITY DOUBLE, EDI_INVOICE_PRICE CURRENCY)",
                 "CREATE TABLE Order_Allowances (CUSTID_ACG TEXT(20), CUSTPODATE_ACG TEXT(20), CUSTPONUM_ACG TEXT(30), "
                 "POSDQ_ACG TEXT(10), LINEITEM_ACG SMALLINT, ALLOWCHARGETOTAL_ACG CURRENCY)",
                 "CREATE TABLE DepositBank (Account TEXT(40), Amount CURRENCY, Memo TEXT(50))",
                 "CREATE TABLE DepositIncome (Account TEXT(40), Amount CURRENCY)",
             }) {
            data->Execute(QString::fromLatin1(ddl), dao::dbFailOnError);
        }
        data->CreateQueryDef(QStringLiteral("sysQueryInvoice2A_SAC_DETAIL"),
                             QStringLiteral("SELECT ALLOWCHARGETOTAL_ACG FROM Order_Allowances WHERE CUSTID_ACG = "
                                            ":parmCUSTID AND CUSTPODATE_ACG = :parmCUSTPODATE AND CUSTPONUM_ACG = "
                                            ":parmCUSTPONUM AND POSDQ_ACG = :parmPOSDQ AND LINEITEM_ACG = :parmLineItem"));
    }

    void TearDown() override
    {
        system.reset();
        AccountingFixture::TearDown();
    }

    // A link with the location's settings and an open session on the book.
    std::unique_ptr<clsQuickBooks> linkOn(const GnuCashBook& book)
    {
        gsQuickBooksFile = book.path();
        auto link = std::make_unique<clsQuickBooks>(data, system);
        link->setLocationNum(1);
        EXPECT_TRUE(link->OpenQuickBooks()) << (messages.shown().isEmpty() ? std::string()
                                                                           : messages.last().text.toStdString());
        return link;
    }

    void setRule(const char* type, QVariant fiscalYear, QVariant counter)
    {
        system->Execute(QStringLiteral("DELETE FROM DEFAULTS"), dao::dbFailOnError);
        auto rs = system->OpenRecordset(QStringLiteral("SELECT * FROM DEFAULTS"), dao::dbOpenDynaset);
        rs->AddNew();
        rs->Fields(QStringLiteral("DefaultModule")).setValue(1);
        rs->Fields(QStringLiteral("EDI_InvoiceType")).setValue(QString::fromLatin1(type));
        rs->Fields(QStringLiteral("EDI_FISCAL_YEAR")).setValue(fiscalYear);
        rs->Fields(QStringLiteral("EDI_LastInvoiceNumber")).setValue(counter);
        rs->Update();
    }

    QString counter()
    {
        auto rs = system->OpenRecordset(QStringLiteral("SELECT EDI_LastInvoiceNumber FROM DEFAULTS"),
                                        dao::dbOpenSnapshot);
        const QVariant v = rs->Fields(0).Value();
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }

    // An EDI order of Evans Household for the book: a receiver with two
    // allowances, a dish not shipped, a line discount and an order discount.
    void addOrder(const GnuCashBook& book, const char* orderNumber, const QString& invoiceNumber = QString())
    {
        const QString customer = book.customer(QStringLiteral("Evans Household"));
        data->Execute(QStringLiteral("INSERT INTO Order_Header VALUES ('C1', '2024-03-10', 'CPO-55', '0', '%1', '', "
                                     "'Truck', 'Prepaid to the door by truck', '%2', #2024-03-20#, #2024-03-15#, "
                                     "'%3', Null)")
                          .arg(customer, QString::fromLatin1(orderNumber), invoiceNumber),
                      dao::dbFailOnError);
        const char* const lines[] = {
            "(1, 'RCV-500', 2, 149.99, 2, 149.99, 10)",
            "(2, 'DISH-18', 1, 49.5, 0, 49.5, 0)",
            "(3, 'DISCDET', 1, -1, Null, Null, 0)",
            "(4, 'DISCHDR', 1, -5, Null, Null, -10)",
        };
        for (const char* line : lines) {
            data->Execute(QStringLiteral("INSERT INTO Order_Detail (PROD_LINEITEM, SOE_PRODUCT_NUMBER, PROD_QUANTITY, "
                                         "PROD_UNITPRICE, EDI_INVOICE_QUANTITY, EDI_INVOICE_PRICE, SOE_UNIT_PRICE) "
                                         "VALUES %1")
                              .arg(QString::fromLatin1(line)),
                          dao::dbFailOnError);
        }
        data->Execute(QStringLiteral("UPDATE Order_Detail SET CUSTID_DET = 'C1', CUSTPODATE_DET = '2024-03-10', "
                                     "CUSTPONUM_DET = 'CPO-55', POSDQ_DET = '0', STATUS_DET = '1', ORDERINSOE = False"),
                      dao::dbFailOnError);
        data->Execute(QStringLiteral("INSERT INTO Order_Allowances VALUES ('C1', '2024-03-10', 'CPO-55', '0', 1, 1.5), "
                                     "('C1', '2024-03-10', 'CPO-55', '0', 1, 2)"),
                      dao::dbFailOnError);
    }

    struct Posting {
        bool posted = false;
        QString message;
    };

    Posting postOrder(clsQuickBooks& link, bool systemNumbers, bool asOrdered)
    {
        Posting result;
        result.message = QStringLiteral("untouched");
        auto order = data->OpenRecordset(QStringLiteral("SELECT * FROM Order_Header"), dao::dbOpenDynaset);
        result.posted = link.PostInvoice(*order, QDateTime(QDate(2024, 3, 16), QTime(15, 30)), systemNumbers,
                                         QStringLiteral("  a comment  "), result.message, asOrdered);
        return result;
    }

    // The book's invoices and bills: number, owner, billing id, posted-to
    // account, notes, then each line as "action description quantity x price account".
    static QStringList documents(const GnuCashBook& book)
    {
        QStringList out;
        const QJsonArray list = runBooksScript({QStringLiteral("documents"), book.path()})
                                    .value(QStringLiteral("documents"))
                                    .toArray();
        for (const QJsonValue& value : list) {
            const QJsonObject d = value.toObject();
            QStringList lines;
            for (const QJsonValue& l : d.value(QStringLiteral("lines")).toArray()) {
                const QJsonObject line = l.toObject();
                lines.append(QStringList{line.value(QStringLiteral("action")).toString(),
                                         line.value(QStringLiteral("description")).toString(),
                                         line.value(QStringLiteral("quantity")).toString() + QStringLiteral(" x ")
                                             + line.value(QStringLiteral("price")).toString(),
                                         line.value(QStringLiteral("account")).toString()}
                                 .join(u' '));
            }
            out.append(QStringList{d.value(QStringLiteral("kind")).toString(), d.value(QStringLiteral("id")).toString(),
                                   d.value(QStringLiteral("owner")).toString(),
                                   d.value(QStringLiteral("opened")).toString(),
                                   d.value(QStringLiteral("billingId")).toString(),
                                   d.value(QStringLiteral("postedTo")).toString(),
                                   d.value(QStringLiteral("notes")).toString().replace(u'\n', u'/'),
                                   d.value(QStringLiteral("total")).toString(), lines.join(QStringLiteral("; "))}
                           .join(QStringLiteral(" | ")));
        }
        return out;
    }

    QStringList detailMarks()
    {
        return rows(QStringLiteral("SELECT PROD_LINEITEM, SOE_ORDERNUM, STATUS_DET, ORDERINSOE FROM Order_Detail "
                                   "ORDER BY PROD_LINEITEM"));
    }

    static Currency money(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }

    std::shared_ptr<dao::Database> system;
};
INSTANTIATE_TEST_SUITE_P(, DocumentsTest, everyStore(), storeName);

TEST_P(DocumentsTest, AnInvoicePostedFromAnOrderIsReadBackWithItsLinesAmountsAndNumber)
{
    struct Case {
        const char* what;
        bool asOrdered;
        const char* lines;
        const char* total;
        QStringList details;
    };
    const Case cases[] = {
        {"invoiced quantities with allowances", false,
         "RCV-500 RCV-500 2 x 149.99 Sales; DISCDET DISCDET 1 x -3.5 Sales; DISCHDR DISCHDR 1 x -10 Sales", "286.48",
         {"1|RCV-500|RCV-500|299.98|2|149.99", "2|DISCDET|DISCDET|-3.5|1|-3.5", "3|DISCHDR|DISCHDR|-10|1|-10"}},
        {"every row as ordered", true,
         "RCV-500 RCV-500 2 x 149.99 Sales; DISH-18 DISH-18 1 x 49.5 Sales; DISCDET DISCDET 1 x -1 Sales; "
         "DISCHDR DISCHDR 1 x -5 Sales",
         "343.48",
         {"1|RCV-500|RCV-500|299.98|2|149.99", "2|DISH-18|DISH-18|49.5|1|49.5", "3|DISCDET|DISCDET|-1|1|-1",
          "4|DISCHDR|DISCHDR|-5|1|-5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data->Execute(QStringLiteral("DELETE FROM Order_Header"), dao::dbFailOnError);
        data->Execute(QStringLiteral("DELETE FROM Order_Detail"), dao::dbFailOnError);
        data->Execute(QStringLiteral("DELETE FROM Order_Allowances"), dao::dbFailOnError);
        setRule("1", 2004, 6);
        const GnuCashBook book(folder.file(QStringLiteral("invoice%1.gnucash").arg(int(c.asOrdered))),
                               BookFormat::Sqlite, shopBook());
        addOrder(book, "12340");
        auto link = linkOn(book);
        const Posting posting = postOrder(*link, true, c.asOrdered);
        ASSERT_TRUE(posting.posted) << posting.message.toStdString();
        EXPECT_EQ(posting.message, QStringLiteral("Receive Invoice Add Request Succeeded\r\n"
                                                  "Status: Code = 0, Message = Status OK, Severity = Info\r\n"));
        EXPECT_TRUE(link->GetInvoice(QStringLiteral("04-007")));
        EXPECT_TRUE(link->CloseQuickBooks());
        EXPECT_TRUE(messages.shown().isEmpty());

        // The number came from the rule, the counter ends at it, and the order
        // holds the number and date the book gave.
        EXPECT_EQ(counter(), QStringLiteral("7"));
        EXPECT_EQ(rows(QStringLiteral("SELECT EDI_InvoiceNum, EDI_INVOICEDATE FROM Order_Header")),
                  QStringList{QStringLiteral("04-007|2024-03-16T00:00:00.000Z")});
        EXPECT_EQ(detailMarks(), QStringList({"1|12340|3|true", "2|12340|3|true", "3|12340|3|true", "4|12340|3|true"}));

        EXPECT_EQ(documents(book),
                  QStringList{QStringLiteral("invoice | 04-007 | Evans Household | 2024-03-16 | CPO-55 | Receivables | "
                                             "Ship By:  03/20/2024/FOB: Prepaid to th/Ship via: Truck/Ship date: "
                                             "2024-03-15 | ")
                              + QString::fromLatin1(c.total) + QStringLiteral(" | ") + QString::fromLatin1(c.lines)});

        // Read back into the work tables.
        EXPECT_EQ(rows(QStringLiteral("SELECT AddressNum, RefNumber, CustomerRef, PONumber, Memo, DueDate, ShipDate, "
                                      "TxnDate, FOB, ShipMethodRef, BillAddr1, BillCity, BillState, BillPostalCode, "
                                      "ShipAddr1, ShipCity FROM whpoHeader")),
                  QStringList{QStringLiteral("1|04-007|Evans Household|CPO-55|Ship By:  03/20/2024|"
                                             "2024-03-15T00:00:00.000Z|2024-03-15T00:00:00.000Z|2024-03-16T00:00:00.000Z|"
                                             "Prepaid to th|Truck|Line A|Ogdenville|IL|62703|Ship A|North Haverbrook")});
        EXPECT_EQ(rows(QStringLiteral("SELECT LineItemNum, ItemRef, [Desc], Amount, Quantity, Rate FROM whpoDetail "
                                      "ORDER BY LineItemNum")),
                  c.details);
        EXPECT_EQ(rows(QStringLiteral("SELECT Subtotal, TotalLineItems FROM whpoSummary")),
                  QStringList{QString::fromLatin1(c.total) + QStringLiteral("|") + QString::number(c.details.size())});
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM whpoHeader h INNER JOIN whpoDetail d ON h.TxnID = d.TxnID")),
                  QStringList{QString::number(c.details.size())});
        data->Execute(QStringLiteral("DELETE FROM whpoHeader"), dao::dbFailOnError);
        data->Execute(QStringLiteral("DELETE FROM whpoDetail"), dao::dbFailOnError);
        data->Execute(QStringLiteral("DELETE FROM whpoSummary"), dao::dbFailOnError);
    }
}

TEST_P(DocumentsTest, ANumberInUseIsPassedOverAndOnlyNothingFoundFreesANumber)
{
    const GnuCashBook book(folder.file(QStringLiteral("taken.gnucash")), BookFormat::Sqlite, documentsBook());
    addOrder(book, "12340");
    auto link = linkOn(book);
    EXPECT_FALSE(link->ValidInvoiceNumber(QStringLiteral("04-007")));
    EXPECT_TRUE(link->ValidInvoiceNumber(QStringLiteral("04-008")));
    // A purchase order's number is no invoice number.
    EXPECT_TRUE(link->ValidInvoiceNumber(QStringLiteral("PO-1")));

    const Posting posting = postOrder(*link, true, false);
    EXPECT_TRUE(posting.posted) << posting.message.toStdString();
    EXPECT_EQ(counter(), QStringLiteral("8"));
    EXPECT_EQ(rows(QStringLiteral("SELECT EDI_InvoiceNum FROM Order_Header")), QStringList{QStringLiteral("04-008")});

    // The order's own number is posted as it is, without asking the book. An
    // order number that does not end in 0 gives no order discount, and a
    // line without allowances no line discount.
    data->Execute(QStringLiteral("DELETE FROM Order_Header"), dao::dbFailOnError);
    data->Execute(QStringLiteral("DELETE FROM Order_Detail"), dao::dbFailOnError);
    data->Execute(QStringLiteral("DELETE FROM Order_Allowances"), dao::dbFailOnError);
    addOrder(book, "12341", QStringLiteral("A-100"));
    data->Execute(QStringLiteral("UPDATE Order_Detail SET EDI_INVOICE_QUANTITY = 1 WHERE PROD_LINEITEM = 2"),
                  dao::dbFailOnError);
    EXPECT_TRUE(postOrder(*link, true, false).posted);
    EXPECT_EQ(counter(), QStringLiteral("8"));

    // Without system numbers the book numbers the invoice.
    data->Execute(QStringLiteral("DELETE FROM Order_Header"), dao::dbFailOnError);
    addOrder(book, "12342", QStringLiteral("B-200"));
    EXPECT_TRUE(postOrder(*link, false, false).posted);
    EXPECT_EQ(counter(), QStringLiteral("8"));
    EXPECT_TRUE(link->CloseQuickBooks());
    EXPECT_TRUE(messages.shown().isEmpty());

    QStringList numbers;
    for (const QString& d : documents(book)) {
        numbers.append(d.section(QStringLiteral(" | "), 0, 2));
        if (d.startsWith(QLatin1String("invoice | A-100 |"))) {
            EXPECT_EQ(d.section(QStringLiteral(" | "), 8),
                      QStringLiteral("RCV-500 RCV-500 2 x 149.99 Sales; DISCDET DISCDET 1 x -3.5 Sales; "
                                     "DISH-18 DISH-18 1 x 49.5 Sales"));
        }
    }
    EXPECT_EQ(numbers, QStringList({"bill | PO-1 | Dish Supply Co", "invoice | 000001 | Evans Household",
                                    "invoice | 04-007 | Frank's Bar", "invoice | 04-008 | Evans Household",
                                    "invoice | A-100 | Evans Household"}));
}

TEST_P(DocumentsTest, ARefusedOrUnnumberableInvoiceLeavesTheOrderAsItWas)
{
    const GnuCashBook book(folder.file(QStringLiteral("refused.gnucash")), BookFormat::Sqlite, documentsBook());
    struct Case {
        const char* what;
        const char* rule;
        const char* customer; // "" for the order's own customer
        const char* invoiceNumber;
        const char* message;
        const char* counterAfter;
    };
    const Case cases[] = {
        {"a customer the book does not know", "2", "0123456789abcdef0123456789abcdef", "",
         "Receive Invoice Add Request Failed\r\nStatus: Code = 3140, Message = There is an invalid reference to the "
         "customer \"0123456789abcdef0123456789abcdef\": the book has no such customer., Severity = Error\r\n",
         "7"},
        {"the order's own number in use", "2", "", "04-007",
         "Receive Invoice Add Request Failed\r\nStatus: Code = 3100, Message = The invoice number \"04-007\" is in use "
         "by another invoice., Severity = Error\r\n",
         "6"},
        {"the order number as invoice number, in use", "3", "", "",
         "The invoice number 04-007 is in use, and the location's invoice numbering gives no other.\r\n", "6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data->Execute(QStringLiteral("DELETE FROM Order_Header"), dao::dbFailOnError);
        data->Execute(QStringLiteral("DELETE FROM Order_Detail"), dao::dbFailOnError);
        data->Execute(QStringLiteral("DELETE FROM Order_Allowances"), dao::dbFailOnError);
        setRule(c.rule, 2004, 6);
        addOrder(book, "04-007", QString::fromLatin1(c.invoiceNumber));
        if (*c.customer) {
            data->Execute(QStringLiteral("UPDATE Order_Header SET EDI_CUSTNUM = '%1'").arg(QLatin1String(c.customer)),
                          dao::dbFailOnError);
        }
        auto link = linkOn(book);
        const Posting posting = postOrder(*link, true, false);
        EXPECT_TRUE(link->CloseQuickBooks());
        EXPECT_FALSE(posting.posted);
        EXPECT_EQ(posting.message, QString::fromUtf8(c.message));
        EXPECT_EQ(counter(), QString::fromLatin1(c.counterAfter));
        EXPECT_EQ(detailMarks(),
                  QStringList({"1|<null>|1|false", "2|<null>|1|false", "3|<null>|1|false", "4|<null>|1|false"}));
        EXPECT_EQ(rows(QStringLiteral("SELECT EDI_InvoiceNum, EDI_INVOICEDATE FROM Order_Header")),
                  QStringList{QString::fromLatin1(c.invoiceNumber) + QStringLiteral("|<null>")});
    }
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(documents(book).size(), 2);
}

TEST_P(DocumentsTest, TheLocationsRuleGivesTheNextInvoiceNumber)
{
    clsQuickBooks link(data, system);
    link.setLocationNum(1);
    struct Case {
        const char* rule;
        QVariant fiscalYear;
        QVariant counter;
        const char* orderNumber;
        const char* number;
        const char* assignedByBook; // "unchanged" when the rule leaves the flag
        const char* counterAfter;
    };
    const Case cases[] = {
        {"0", 2004, 6, "12340", "", "true", "6"},
        {"1", 2004, 6, "12340", "04-007", "false", "7"},
        {"1", 4, 6, "12340", "04-007", "false", "7"},
        {"1", 204, 6, "12340", "", "false", "7"},
        {"2", 2004, 999, "12340", "1000", "false", "1000"},
        {"2", 2004, 6, "12340", "007", "false", "7"},
        {"3", 2004, 6, "12340", "12340", "false", "6"},
        {"7", 2004, 6, "12340", "", "unchanged", "6"},
        {" 2 ", 2004, 6, "12340", "007", "false", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("rule ") + c.rule + " year " + c.fiscalYear.toString().toStdString());
        for (const bool before : {false, true}) {
            setRule(c.rule, c.fiscalYear, c.counter);
            bool assigned = before;
            EXPECT_EQ(link.GenerateInvoiceNumber(QString::fromLatin1(c.orderNumber), assigned),
                      QString::fromLatin1(c.number));
            const QString expected = QString::fromLatin1(c.assignedByBook);
            EXPECT_EQ(assigned, expected == QLatin1String("unchanged") ? before : expected == QLatin1String("true"));
            EXPECT_EQ(counter(), QString::fromLatin1(c.counterAfter));
        }
    }
    // A location without a row gets no number; a counter rule without a counter fails.
    link.setLocationNum(2);
    bool assigned = false;
    EXPECT_EQ(link.GenerateInvoiceNumber(QStringLiteral("1"), assigned), QString());
    link.setLocationNum(1);
    setRule("2", 2004, vb::Null());
    EXPECT_THROW(link.GenerateInvoiceNumber(QStringLiteral("1"), assigned), AppError);
    EXPECT_EQ(counter(), QStringLiteral("<null>"));
}

TEST_P(DocumentsTest, APurchaseOrderAndAnInvoiceAreReadIntoTheWorkTables)
{
    const GnuCashBook book(folder.file(QStringLiteral("po.gnucash")), BookFormat::Xml, documentsBook());
    auto link = linkOn(book);
    EXPECT_TRUE(link->GetPurchaseOrder(QStringLiteral("PO-1"), QStringLiteral("CUST-PO-9")));
    EXPECT_TRUE(link->GetInvoice(QStringLiteral("04-007")));
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT RefNumber, CustomerRef, CustomerMsgRef, PONumber, Memo, DueDate, ShipDate, "
                                  "TxnDate, BillAddr1, BillCity, ShipAddr1 FROM whpoHeader")),
              QStringList({"PO-1|Evans Household|Thanks|CUST-PO-9|3/20/2024 Rush|2024-03-20T00:00:00.000Z|"
                           "2024-03-18T00:00:00.000Z|2024-03-01T00:00:00.000Z|<null>|<null>|Ship A",
                           "04-007|Frank's Bar|<null>|<null>|<null>|<null>|<null>|2024-02-01T00:00:00.000Z|2 Main|"
                           "<null>|<null>"}));
    // Purchase-order lines are numbered one after the other, invoice lines
    // by their place; note lines without a text write nothing.
    EXPECT_EQ(rows(QStringLiteral("SELECT h.RefNumber, d.LineItemNum, d.ItemRef, d.[Desc], d.Quantity, d.Rate, d.Amount "
                                  "FROM whpoHeader h INNER JOIN whpoDetail d ON h.TxnID = d.TxnID "
                                  "ORDER BY h.RefNumber DESC, d.LineItemNum")),
              QStringList({"PO-1|1|RCV-500|Receiver|2|149.99|299.98", "PO-1|2|DISH-18|<null>|1|49.5|49.5",
                           "04-007|1|RCV-500|Receiver|1|150|150",
                           "04-007|4|specinst|Lower case is an item|1|1|1", "04-007|5|DISH-18|<null>|3|0.3333|1"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT h.RefNumber, n.TxnCounter, n.Note FROM whpoHeader h INNER JOIN whpoNotes n "
                                  "ON h.TxnID = n.TxnID ORDER BY h.RefNumber DESC")),
              QStringList({"PO-1|1|Leave at the back door", "04-007|1|Call first"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT h.RefNumber, s.Subtotal, s.TotalLineItems FROM whpoHeader h INNER JOIN "
                                  "whpoSummary s ON h.TxnID = s.TxnID ORDER BY h.RefNumber DESC")),
              QStringList({"PO-1|349.48|2", "04-007|152|3"}));

    // Read again, the documents are stored again; unknown numbers store nothing.
    EXPECT_TRUE(link->GetPurchaseOrder(QStringLiteral("PO-1"), QString()));
    EXPECT_FALSE(link->GetPurchaseOrder(QStringLiteral("PO-404"), QStringLiteral("X")));
    EXPECT_FALSE(link->GetInvoice(QStringLiteral("PO-1")));
    EXPECT_TRUE(link->CloseQuickBooks());
    EXPECT_EQ(rows(QStringLiteral("SELECT RefNumber, PONumber FROM whpoHeader WHERE RefNumber = 'PO-1'")),
              QStringList({"PO-1|CUST-PO-9", "PO-1|"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM whpoDetail")), QStringList{QStringLiteral("7")});
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(messages.shown().at(0).text, QStringLiteral("No Purchase Orders were found"));
    EXPECT_EQ(messages.shown().at(1).text, QStringLiteral("No invoice is found"));
    EXPECT_EQ(messages.shown().at(1).title, QStringLiteral("Message from QuickBooks"));
    EXPECT_EQ(messages.shown().at(1).buttons, MsgButtons::Information);

    // Without a session the query fails in the error box.
    EXPECT_FALSE(link->GetInvoice(QStringLiteral("04-007")));
    ASSERT_EQ(messages.shown().size(), 3);
    EXPECT_EQ(messages.last().title, QStringLiteral("Error"));
}

TEST_P(DocumentsTest, AnInvoiceIsGeneratedFromAStoredPurchaseOrder)
{
    const GnuCashBook book(folder.file(QStringLiteral("frompo.gnucash")), BookFormat::Sqlite, documentsBook());
    auto link = linkOn(book);
    ASSERT_TRUE(link->GetPurchaseOrder(QStringLiteral("PO-1"), QStringLiteral("CUST-PO-9")));
    struct Case {
        const char* what;
        bool bookNumbers;
        const char* poNumber;
        const char* invoiceNumber;
        bool added;
    };
    const Case cases[] = {
        {"our number and the order's own PO number", false, "", "INV-PO-1", true},
        {"the book's number, whatever number is given", true, "CUST-PO-9", "INV-PO-2", true},
        {"a number in use", false, "", "04-007", false},
    };
    QStringList results;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto header = data->OpenRecordset(QStringLiteral("SELECT * FROM whpoHeader"), dao::dbOpenDynaset);
        QString message;
        EXPECT_EQ(link->GenerateInvoiceFromPO(*header, c.bookNumbers, QString::fromLatin1(c.poNumber),
                                              QStringLiteral("not used"), QString::fromLatin1(c.invoiceNumber),
                                              message),
                  c.added);
        results.append(message);
    }
    EXPECT_TRUE(link->CloseQuickBooks());
    EXPECT_EQ(results.at(0), QStringLiteral("Receive Invoice Add Request Succeeded\r\n"
                                            "Status: Code = 0, Message = Status OK, Severity = Info\r\n"));
    const QString refused = QStringLiteral("Status: Code = 3100, Message = The invoice number \"04-007\" is in use by "
                                           "another invoice., Severity = Error\r\n");
    EXPECT_EQ(results.at(2), refused);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().text, refused);

    const QString lines = QStringLiteral("RCV-500 RCV-500 2 x 149.99 Sales; DISH-18 DISH-18 1 x 49.5 Sales");
    EXPECT_EQ(documents(book),
              QStringList({QStringLiteral("bill | PO-1 | Dish Supply Co | 2024-03-01 |  |  | Rush/Due date: "
                                          "2024-03-20/Expected date: 2024-03-18/Vendor message: Thanks | 349.48 | "
                                          "RCV-500 Receiver 2 x 149.99 ; SPECINST Leave at the back door 1 x 0 ;  "
                                          "Freight is included 1 x 0 ; SPECINST  1 x 0 ; DISH-18  1 x 49.5 "),
                           QStringLiteral("invoice | 000001 | Evans Household | 2024-03-18 | CUST-PO-9 | Receivables | "
                                          "3/20/2024 Rush/Ship date: 2024-03-18 | 349.48 | ")
                               + lines,
                           QStringLiteral("invoice | 04-007 | Frank's Bar | 2024-02-01 |  |  |  | 152 | RCV-500 "
                                          "Receiver 1 x 150 ; SPECINST Call first 1 x 0 ;  Freight is included 1 x 0 ; "
                                          "specinst Lower case is an item 1 x 1 ; DISH-18  3 x 0.3333 "),
                           QStringLiteral("invoice | INV-PO-1 | Evans Household | 2024-03-18 | PO-1 | Receivables | "
                                          "3/20/2024 Rush/Ship date: 2024-03-18 | 349.48 | ")
                               + lines}));
}

TEST_P(DocumentsTest, ADepositIsOneJournalEntryFromTheIncomeRowsIntoTheBank)
{
    const GnuCashBook book(folder.file(QStringLiteral("deposit.gnucash")), BookFormat::Sqlite, shopBook());
    const QString checking = book.account(QStringLiteral("Assets:Checking"));
    const QString savings = book.account(QStringLiteral("Assets:Savings"));
    const QString sales = book.account(QStringLiteral("Income:Sales"));
    data->Execute(QStringLiteral("INSERT INTO DepositBank VALUES ('%1', 100.25, 'Cash'), ('%2', 50, Null)")
                      .arg(checking, savings),
                  dao::dbFailOnError);
    data->Execute(QStringLiteral("INSERT INTO DepositIncome VALUES ('%1', 120), ('%1', 30.2), ('%1', 0.05)").arg(sales),
                  dao::dbFailOnError);
    auto link = linkOn(book);
    auto bank = data->OpenRecordset(QStringLiteral("SELECT * FROM DepositBank"), dao::dbOpenDynaset);
    auto income = data->OpenRecordset(QStringLiteral("SELECT * FROM DepositIncome"), dao::dbOpenDynaset);
    // Both recordsets at their end after an earlier pass are read from their first row.
    for (; !bank->EOF_(); bank->MoveNext()) {}
    for (; !income->EOF_(); income->MoveNext()) {}
    QString message;
    EXPECT_TRUE(link->PostDeposit(*income, *bank, true, QDateTime(QDate(2024, 4, 2), QTime(9, 0)), message));
    EXPECT_EQ(message, QStringLiteral("Receive Journal Entry Add Request Succeeded\r\n"
                                      "Status: Code = 0, Message = Status OK, Severity = Info\r\n"));

    struct Refusal {
        const char* what;
        const char* setup;
        const char* message;
    };
    const Refusal refusals[] = {
        {"no income rows", "DELETE FROM DepositIncome", "The deposit has no income rows.\r\n"},
        {"a bank row without an account", "UPDATE DepositBank SET Account = Null WHERE Amount = 50",
         "The deposit's bank row 2 has no account or no amount.\r\n"},
        {"an income row without an amount", "UPDATE DepositIncome SET Amount = Null WHERE Amount = 120",
         "The deposit's income row 1 has no account or no amount.\r\n"},
        {"debits and credits that differ", "UPDATE DepositBank SET Amount = 50.01 WHERE Amount = 50",
         "The deposit's bank rows (150.26) and income rows (150.25) differ.\r\n"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        data->Execute(QStringLiteral("DELETE FROM DepositBank"), dao::dbFailOnError);
        data->Execute(QStringLiteral("DELETE FROM DepositIncome"), dao::dbFailOnError);
        data->Execute(QStringLiteral("INSERT INTO DepositBank VALUES ('%1', 100.25, 'Cash'), ('%2', 50, Null)")
                          .arg(checking, savings),
                      dao::dbFailOnError);
        data->Execute(QStringLiteral("INSERT INTO DepositIncome VALUES ('%1', 120), ('%1', 30.2), ('%1', 0.05)")
                          .arg(sales),
                      dao::dbFailOnError);
        data->Execute(QString::fromLatin1(r.setup), dao::dbFailOnError);
        auto b = data->OpenRecordset(QStringLiteral("SELECT * FROM DepositBank"), dao::dbOpenDynaset);
        auto i = data->OpenRecordset(QStringLiteral("SELECT * FROM DepositIncome"), dao::dbOpenDynaset);
        QString refused;
        EXPECT_FALSE(link->PostDeposit(*i, *b, false, QDateTime(QDate(2024, 4, 3), QTime()), refused));
        EXPECT_EQ(refused, QString::fromLatin1(r.message));
    }
    EXPECT_TRUE(link->CloseQuickBooks());
    EXPECT_TRUE(messages.shown().isEmpty());

    const QJsonArray transactions = book.transactions();
    ASSERT_EQ(transactions.size(), 1);
    const QJsonObject deposit = transactions.at(0).toObject();
    EXPECT_EQ(deposit.value(QStringLiteral("date")).toString(), QStringLiteral("2024-04-02"));
    EXPECT_EQ(deposit.value(QStringLiteral("description")).toString(), QStringLiteral("Deposit"));
    EXPECT_TRUE(deposit.value(QStringLiteral("balanced")).toBool());
    QStringList splits;
    for (const QJsonValue& split : deposit.value(QStringLiteral("splits")).toArray()) {
        const QJsonObject s = split.toObject();
        splits.append(s.value(QStringLiteral("account")).toString() + u' ' + s.value(QStringLiteral("value")).toString()
                      + u' ' + s.value(QStringLiteral("memo")).toString());
    }
    EXPECT_EQ(splits, QStringList({"Assets:Checking 100.25 Cash", "Assets:Savings 50 ", "Income:Sales -120 ",
                                   "Income:Sales -30.2 ", "Income:Sales -0.05 "}));
}

} // namespace
