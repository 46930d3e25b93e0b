#pragma once
// A store to pay installers and sales reps from: the order, promotion,
// provider, scale and payout tables, the counters of the payouts and their
// other lines, installer 7 "Ivan Installs" and sales rep "AL" "Al Sells" of
// location 2 (and an installer 7 of location 1, another shop's), and orders
// made by `order` with the fields a test names over sensible defaults.

#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/entry/RecordGrid.h"
#include "payouts/frmPayInstallerAdd.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/runtime/VbValue.h"
#include "platform/dao/QueryDef.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/PrinterObject.h"
#include "platform/report/ReportData.h"
#include "reports/ShippedReports.h"
#include "schema/StoredQueries.h"
#include "tests/payouts/PayoutsTestSupport.h"

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <optional>

// The order window as the payout window opens it: what it was given.
class StubOrderWindow : public QWidget {
    Q_OBJECT
public:
    StubOrderWindow() { setObjectName(QStringLiteral("frmOrderNew")); }
    Q_INVOKABLE void Display()
    {
        shown = {property("LocationNum").toInt(), property("OrderNum").toInt(), property("PushedButton").toInt()};
    }
    QList<int> shown;
};

class PayoutFixture : public PayoutsFixture {
protected:
    void SetUp() override
    {
        PayoutsFixture::SetUp();
        createCatalogueTables(*db, {QStringLiteral("tblOrderHeader"), QStringLiteral("tblOrderDetail"),
                                    QStringLiteral("tlkpProgrammingProviders"), QStringLiteral("tblPromotion"),
                                    QStringLiteral("tblPromotionSalesReps"), QStringLiteral("tlkpAdTracker"),
                                    QStringLiteral("tblPayoutInstaller"), QStringLiteral("tblPayoutInstallerOther"),
                                    QStringLiteral("tblPayoutSalesRep"), QStringLiteral("tblPayoutSalesRepOther"),
                                    QStringLiteral("tlkpCommissionScale")});
        for (const char* query : {"qryReport_PayInstaller", "qryReport_PaySalesRep"}) {
            db->CreateQueryDef(QLatin1String(query), schema::storedQuerySql(QLatin1String(query), 16));
        }
        exec("INSERT INTO tblUniqueID (UniqueIDCode, LastID) VALUES ('PayoutInstallerNum', 40),"
             " ('PayoutInstallerOtherNum', 300), ('PayoutSalesRepNum', 70), ('PaySalesRepOtherNum', 500)");
        exec("INSERT INTO tlkpInstaller (LocationNum, InstallerID, Installer, ACTIVE, CommissionRate, OverridePromotion,"
             " UseCommissionScale) VALUES (2, 7, 'Ivan Installs', -1, 0, 0, 0), (1, 7, 'Other Shop Installs', -1, 0, 0, 0),"
             " (2, 8, 'Gone Away', 0, 0, 0, 0)");
        exec("INSERT INTO tlkpSalesman (LocationNum, SalesmanCode, SALESMANFULLNAME, ACTIVE, CommissionRate,"
             " OverridePromotion, UseCommissionScale) VALUES (2, 'AL', 'Al Sells', -1, 0, 0, 0)");
        exec("INSERT INTO tlkpProgrammingProviders (ProgrammingProviderID, ProgrammingProviderDescription)"
             " VALUES (1, 'Skyline')");
    }

    void TearDown() override
    {
        m_printer.reset();
        if (m_resolverSet) { report::setDatabaseResolver(m_previousResolver); }
        PayoutsFixture::TearDown();
    }

    // Printing from here on: the shipped report file in the database folder,
    // the report engine reading this test's database, and the pages written
    // to PDF files named after `stem` in `pdfFolder`.
    std::shared_ptr<print::PdfOutput> printTo(const QString& pdfFolder, const QString& stem, const QString& reportFile)
    {
        QFile file(folder.file(reportFile));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reports::shippedReport(reportFile));
        file.close();
        gclsData->setDBPath(folder.path());
        if (!m_resolverSet) { m_previousResolver = report::databaseResolver(); }
        m_resolverSet = true;
        const std::shared_ptr<dao::Database> data = db;
        report::setDatabaseResolver([data](const QString& name) {
            return name == QLatin1String("Data") ? data : std::shared_ptr<dao::Database>();
        });
        auto pdf = std::make_shared<print::PdfOutput>(print::PdfOutput::defaultFormat(),
                                                      print::PdfOutput::numberedFiles(pdfFolder, stem));
        m_printer.emplace(pdf);
        return pdf;
    }

    // An order of installer 7 and sales rep AL, activated on 12/10 and
    // installed on 12/09/2026, two receivers at the offered rates 50, 25, 15,
    // 10 and 20, nothing worked out yet; `fields` replace any of these.
    void order(qint32 location, qint32 number, const QVariantMap& fields = {})
    {
        QVariantMap values{{QStringLiteral("LocationNum"), location},
                           {QStringLiteral("CustNum"), 1000 + number},
                           {QStringLiteral("OrderNum"), number},
                           {QStringLiteral("LastName"), QStringLiteral("Customer%1").arg(number)},
                           {QStringLiteral("FirstName"), QStringLiteral("Pat")},
                           {QStringLiteral("InstallerID"), 7},
                           {QStringLiteral("SalesmanCode"), QStringLiteral("AL")},
                           {QStringLiteral("ProgrammingProviderID"), 1},
                           {QStringLiteral("PromoName"), QStringLiteral("Basic Dish")},
                           {QStringLiteral("PromotionTypeID"), 1},
                           {QStringLiteral("ActivationCompleted"), -1},
                           {QStringLiteral("ActivationDate"), QDate(2026, 12, 10)},
                           {QStringLiteral("InstallationCompleted"), -1},
                           {QStringLiteral("InstallationDate"), QDate(2026, 12, 9)},
                           {QStringLiteral("Receivers"), 2},
                           {QStringLiteral("PayoutInstallationPossiblePrimary"), 50},
                           {QStringLiteral("PayoutInstallationPossibleSecondary"), 25},
                           {QStringLiteral("PayoutInstallationPossibleThird"), 15},
                           {QStringLiteral("PayoutInstallationPossibleFourth"), 10},
                           {QStringLiteral("PayoutInstallationPossibleAdditional"), 20},
                           {QStringLiteral("PayoutInstallationTripCharge"), 0},
                           {QStringLiteral("PayoutInstallationAdjustment"), 0},
                           {QStringLiteral("PayoutInstallationCalculated"), 0},
                           {QStringLiteral("PayoutInstallerPaid"), 0},
                           {QStringLiteral("PayoutSalesRepCommission"), 30},
                           {QStringLiteral("PayoutSalesRepAdjustment"), 0},
                           {QStringLiteral("PayoutSalesRepTotalPaid"), 30},
                           {QStringLiteral("PayoutSalesRepPaid"), 0},
                           {QStringLiteral("IncomePaymentPaid"), -1}};
        for (auto it = fields.begin(); it != fields.end(); ++it) { values.insert(it.key(), it.value()); }
        QStringList names;
        QStringList params;
        for (auto it = values.begin(); it != values.end(); ++it) {
            names.append(it.key());
            params.append(u':' + it.key());
        }
        db->Execute(QStringLiteral("INSERT INTO tblOrderHeader (%1) VALUES (%2)")
                         .arg(names.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))),
                     values);
    }

    // A field of an order.
    QVariant orderField(qint32 location, qint32 number, const QString& field)
    {
        return scalar(QStringLiteral("SELECT [%1] FROM tblOrderHeader WHERE LocationNum = :l AND OrderNum = :o").arg(field),
                      {{QStringLiteral("l"), location}, {QStringLiteral("o"), number}});
    }

    // The order numbers the grid lists, in its order.
    static QList<int> listed(RecordGrid* grid)
    {
        QList<int> out;
        dao::RecordsetModel* rows = grid->rows();
        int column = -1;
        for (int c = 0; c < rows->columnCount(); ++c) {
            if (rows->headerData(c, Qt::Horizontal).toString().compare(QLatin1String("OrderNum"), Qt::CaseInsensitive) == 0) {
                column = c;
            }
        }
        for (int r = 0; r < rows->rowCount(); ++r) { out.append(rows->index(r, column).data(Qt::EditRole).toInt()); }
        return out;
    }

    // The payout window as the menu opens it: a new payout of location 2.
    template <class W = frmPayInstallerAdd>
    W* newPayout(const QString& name = QStringLiteral("frmPayInstallerAdd"),
                 const QString& numberProperty = QStringLiteral("PayoutInstallerNum"),
                 std::shared_ptr<dao::Database> on = nullptr)
    {
        return qobject_cast<W*>(windowOpeners().openNew(
            name, {{QStringLiteral("LocationNum"), 2}, {numberProperty, -1}, {QStringLiteral("PushedButton"), qint16(0)}},
            [this, on](QWidget& w) {
                static_cast<EntryWindow&>(w).setDataDatabase(on ? on : db);
                invokeDisplay(w);
            }));
    }

    // Ticks the listed orders of these numbers by a double-click on their tick.
    static void tick(payouts::PayoutWindow& w, const QList<int>& orders)
    {
        const QList<int> rows = listed(w.gridTable());
        for (int number : orders) {
            const int row = static_cast<int>(rows.indexOf(number));
            ASSERT_GE(row, 0) << number;
            w.gridTable()->selectRow(row);
            w.gridTable_DblClick(0);
        }
    }

    // Picks the payee and the period's end as a person does.
    static void choose(payouts::PayoutWindow& w, const QVariant& payee, const QDate& periodEnd)
    {
        w.cboPayee->setValue(payee);
        w.datPeriodEndingDate->setDate(periodEnd.isValid() ? QVariant(periodEnd) : QVariant());
    }

private:
    std::optional<print::ScopedPrinterOutput> m_printer;
    report::DatabaseResolver m_previousResolver;
    bool m_resolverSet = false;
};
