#pragma once
// A store's upgraded data folder (or a new shop on the server, by the
// fixture's store), open as the global data object, for the tests of
// statement matching and the automated reconciliation: a few orders
// with receiver lines, the providers and categories they are paid under,
// statement rows of the three providers' tables, and the printer pointed at
// PDF files.

#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/PrinterObject.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/MessageService.h"
#include "tests/downloads/DownloadsTestSupport.h"

#include <gtest/gtest.h>
#include <optional>
#include <tuple>

namespace rextest {

inline QVariant money(const char* text) { return QVariant::fromValue(*Currency::parse(QString::fromLatin1(text))); }

class RexStore : public ::testing::Test {
protected:
    explicit RexStore(Store store = Store::File) : folder(store) {}

    void SetUp() override
    {
        folder.openGlobalData();
        db = gclsData->dbData();
        pdf = std::make_shared<print::PdfOutput>(print::PdfOutput::defaultFormat(),
                                                 print::PdfOutput::numberedFiles(pdfs.path(),
                                                                                 QStringLiteral("rex")));
        printer.emplace(pdf);
        // Providers of the three statement-paid types: 1 Dish Network (5),
        // 3 Pegasus (2), 5 DirecTV (3).
        for (const auto& [id, name, type] : {std::tuple{1, "Dish Network", 5}, std::tuple{3, "Pegasus", 2},
                                             std::tuple{5, "DirecTV", 3}}) {
            exec(QStringLiteral("INSERT INTO tlkpProgrammingProviders (ProgrammingProviderID, ProgrammingProviderDescription,"
                                " IncomeInPaymentType, OverRidePayments) VALUES (:id, :name, :type, 0)"),
                 {{QStringLiteral("id"), id}, {QStringLiteral("name"), QLatin1String(name)}, {QStringLiteral("type"), type}});
        }
        exec(QStringLiteral("DELETE FROM tlkpIncomeInCategoryCodes"));
    }
    void TearDown() override
    {
        printer.reset();
        db.reset();
        gclsData.reset();
    }

    void exec(const QString& sql, const QVariantMap& values = {}) { db->Execute(sql, values); }

    // A category of a provider: its payment type's column word ("Installation",
    // "ActivationCommission", ...), at line level ("dIncome...") or order level.
    void addCategory(int provider, int type, const QString& caption, const QString& word, int sortOrder,
                     int receiverCount = 1, bool overRideLine = false, const QString& pays = QStringLiteral("PaysInstallation"))
    {
        const bool line = type != 2;
        const QString stem = (line ? QStringLiteral("dIncome") : QStringLiteral("Income")) + word;
        exec(QStringLiteral("INSERT INTO tlkpIncomeInCategoryCodes (ProgrammingProviderID, IncomeInPaymentTypeID,"
                            " CategoryCode, NumField, PaidField, AmountField, FieldCaption, PaysField, SortOrderNum,"
                            " ReceiverCount, OverRideReceiverLineNumber, ReceiverCountLevel) VALUES (:p, :t, :code,"
                            " :num, :paid, :amount, :caption, :pays, :sort, :count, :override, 0)"),
             {{QStringLiteral("p"), provider}, {QStringLiteral("t"), type}, {QStringLiteral("code"), caption},
              {QStringLiteral("num"), stem + QStringLiteral("Num")}, {QStringLiteral("paid"), stem + QStringLiteral("Paid")},
              {QStringLiteral("amount"), stem + (line ? QStringLiteral("Amount") : QStringLiteral("Total"))},
              {QStringLiteral("caption"), caption}, {QStringLiteral("pays"), pays}, {QStringLiteral("sort"), sortOrder},
              {QStringLiteral("count"), receiverCount}, {QStringLiteral("override"), overRideLine}});
    }

    // An installed and activated commission-paying order whose income is
    // already computed; its primary card number is "000" + `primaryCard`.
    void addOrder(int order, const QString& last, const QString& first, int receivers, const QString& primaryCard,
                  const char* installationTotal, const QString& activated = QStringLiteral("2026-11-02"))
    {
        exec(QStringLiteral("INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, LastName, FirstName, Receivers,"
                            " CommissionPayingOrder, InstallationCompleted, ActivationCompleted, ActivationDate,"
                            " IncomeCommissionsCalculated, PrimaryReceiverCardNumber, IncomeInstallationTotal)"
                            " VALUES (1, :o, :o, :last, :first, :r, -1, -1, -1, :activated, -1, :card, :total)"),
             {{QStringLiteral("o"), order}, {QStringLiteral("last"), last}, {QStringLiteral("first"), first},
              {QStringLiteral("r"), receivers}, {QStringLiteral("activated"), activated},
              {QStringLiteral("card"), QStringLiteral("000") + primaryCard},
              {QStringLiteral("total"), money(installationTotal)}});
    }
    // A receiver line paying every category, with its installation and
    // activation amounts.
    void addLine(int order, int item, int position, const QString& serial, const QString& card, const char* installation,
                 const char* activation)
    {
        exec(QStringLiteral("INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem, ReceiverLineNumber,"
                            " PrimaryReceiver, ProductTypeCode, SerialNumber, CardNumber, Activated, PaysInstallation,"
                            " PaysEquipmentReinbursement, PaysBestFlex, PaysActivation, PaysQuadLandB,"
                            " dIncomeInstallationAmount, dIncomeActivationCommissionAmount)"
                            " VALUES (1, :o, :o, :i, :n, :primary, 'REC', :serial, :card, -1, -1, -1, -1, -1, -1, :inst, :act)"),
             {{QStringLiteral("o"), order}, {QStringLiteral("i"), item}, {QStringLiteral("n"), position},
              {QStringLiteral("primary"), position == 1}, {QStringLiteral("serial"), serial},
              {QStringLiteral("card"), card}, {QStringLiteral("inst"), money(installation)},
              {QStringLiteral("act"), money(activation)}});
    }

    // Statement rows, one per provider table.
    void addDish(int id, int batch, const QString& period, const QString& type, const QVariant& serial,
                 const QVariant& card, const char* amount)
    {
        exec(QStringLiteral("INSERT INTO tblPaymentsDishNetwork (UniqueID, BatchPaymentNum, ForPeriodEnding, PaymentType,"
                            " ReceiverSerialNum, CANum, TotalPaid, PaymentDate) VALUES (:id, :b, :p, :t, :s, :c, :a,"
                            " '2026-12-05')"),
             {{QStringLiteral("id"), id}, {QStringLiteral("b"), batch}, {QStringLiteral("p"), period},
              {QStringLiteral("t"), type}, {QStringLiteral("s"), serial}, {QStringLiteral("c"), card},
              {QStringLiteral("a"), money(amount)}});
    }
    void addPegasus(int id, int batch, const QString& period, const QString& type, const QString& account,
                    const QVariant& smartCard, const QString& subscriber, const char* amount)
    {
        exec(QStringLiteral("INSERT INTO tblPaymentsPegasus (UniqueID, BatchPaymentNum, ForPeriodEnding, PaymentType,"
                            " AccountNumber, SmartCard, SubscriberName, CommissionAmount) VALUES (:id, :b, :p, :t, :acc,"
                            " :card, :sub, :a)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("b"), batch}, {QStringLiteral("p"), period},
              {QStringLiteral("t"), type}, {QStringLiteral("acc"), account}, {QStringLiteral("card"), smartCard},
              {QStringLiteral("sub"), subscriber}, {QStringLiteral("a"), money(amount)}});
    }
    void addDirecTV(int id, int batch, const QString& period, const QString& type, const QString& account,
                    const QVariant& accessCard, const QString& subscriber, const char* amount)
    {
        exec(QStringLiteral("INSERT INTO tblPaymentsDirectTV (UniqueID, BatchPaymentNum, ForPeriodEnding, PaymentType,"
                            " Account, AccessCard, Subscriber, Amount) VALUES (:id, :b, :p, :t, :acc, :card, :sub, :a)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("b"), batch}, {QStringLiteral("p"), period},
              {QStringLiteral("t"), type}, {QStringLiteral("acc"), account}, {QStringLiteral("card"), accessCard},
              {QStringLiteral("sub"), subscriber}, {QStringLiteral("a"), money(amount)}});
    }

    // Rows of a query as text ("|" between values, Null as <null>).
    QStringList rows(const QString& sql) { return folder.rows(sql); }

    DownloadsFolder folder;
    std::shared_ptr<dao::Database> db;
    TempFolder pdfs;
    std::shared_ptr<print::PdfOutput> pdf;
    std::optional<print::ScopedPrinterOutput> printer;
    ScopedScriptedMessages messages;
};

} // namespace rextest
