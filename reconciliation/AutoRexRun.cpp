#include "reconciliation/AutoRexRun.h"

#include "core/SqlLiterals.h"
#include "core/calculators/clsIncomeInPayments.h"
#include "downloads/PaymentBatches.h"
#include "downloads/StatementTables.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/KeyLock.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"
#include "reconciliation/StatementSources.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>

#include <algorithm>

namespace reconciliation {

namespace {

// The order-level columns of a candidate order.
const QString kAutoRexOrderColumns = QStringLiteral(
    "SELECT LocationNum, CustNum, OrderNum, LastName, FirstName, InstallationDate, ActivationDate, Receivers, "
    "IncomeCommissionsCalculated, IncomePaymentNum, IncomePaymentPaid, IncomeTotalPayment, PrimaryReceiverSerialNumber, "
    "PrimaryReceiverCardNumber, IncomeInstallationTotal, IncomeEquipmentReinbursementTotal, IncomeQuadLBReinbursement, "
    "IncomeBestFlex, IncomeActivationCommissionTotal,IncomeInstallationPaid, IncomeEquipmentReinbursementPaid, "
    "IncomeQuadLBReinbursementPaid, IncomeBestFlexPaid, IncomeActivationCommissionPaid ,IncomeInstallationNum, "
    "IncomeEquipmentReinbursementNum, IncomeQuadLBReinbursementNum, IncomeBestFlexNum, IncomeActivationCommissionNum");

// The receiver-level columns of a candidate line: order header and line
// through one join, with the line's key.
const QString kAutoRexLineColumns = QStringLiteral(
    "SELECT tblOrderHeader.LocationNum as LocationNum, tblOrderHeader.CustNum as CustNum, tblOrderHeader.OrderNum as "
    "OrderNum, PromoID, LastName, FirstName, InstallationDate, tblOrderHeader.ActivationDate as ActivationDate, "
    "Receivers, IncomeCommissionsCalculated, IncomeInstallationPrimary, IncomeInstallationSecondary,"
    " PrimaryReceiverSerialNumber, PrimaryReceiverCardNumber, ModelNumber, ReceiverLineNumber, SerialNumber AS "
    "SerialNum, CardNumber as CardNum, ReceiverNumber, PrimaryReceiver, dIncomeInstallationNum, dIncomeInstallationPaid, "
    "dIncomeInstallationAmount, dIncomeEquipmentReinbursementNum, dIncomeEquipmentReinbursementPaid, "
    "dIncomeEquipmentReinbursementAmount, dIncomeQuadLBReinbursementNum,"
    " dIncomeQuadLBReinbursementPaid , dIncomeQuadLBReinbursementAmount, dIncomeBestFlexNum, dIncomeBestFlexPaid, "
    "dIncomeBestFlexAmount, dIncomeActivationCommissionNum, dIncomeActivationCommissionPaid, "
    "dIncomeActivationCommissionAmount,"
    " CBdIncomeInstallationNum, CBdIncomeInstallationPaid, CBdIncomeInstallationAmount, "
    "CBdIncomeEquipmentReinbursementNum, CBdIncomeEquipmentReinbursementPaid, CBdIncomeEquipmentReinbursementAmount, "
    "CBdIncomeQuadLBReinbursementNum, CBdIncomeQuadLBReinbursementPaid, CBdIncomeQuadLBReinbursementAmount, "
    "CBdIncomeBestFlexNum, CBdIncomeBestFlexPaid, CBdIncomeBestFlexAmount, CBdIncomeActivationCommissionNum, "
    "CBdIncomeActivationCommissionPaid, CBdIncomeActivationCommissionAmount,"
    // The line's own key, by which a matched line is stamped.
    " tblOrderDetail.OrderLineItem AS OrderLineItem"
    " FROM tblOrderHeader LEFT JOIN tblOrderDetail ON (tblOrderHeader.LocationNum = tblOrderDetail.LocationNum) AND "
    "(tblOrderHeader.CustNum = tblOrderDetail.CustNum) AND (tblOrderHeader.OrderNum = tblOrderDetail.OrderNum)");

// The candidate lines: order header and line through one join.
const QString kAutoRexLineSource = QStringLiteral(
    " FROM tblOrderHeader LEFT JOIN tblOrderDetail ON (tblOrderHeader.LocationNum = tblOrderDetail.LocationNum) AND "
    "(tblOrderHeader.CustNum = tblOrderDetail.CustNum) AND (tblOrderHeader.OrderNum = tblOrderDetail.OrderNum)");

// A category's column name goes into SQL and field access: it must be a name.
QString autoRexColumnName(const QVariant& value, const char* what)
{
    const QString name = value.isNull() ? QString() : value.toString();
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plainName.match(name).hasMatch()) {
        throw AppError(3265, QStringLiteral("clsAutoRex"),
                       QStringLiteral("The income category's %1 '%2' is no column name.").arg(QLatin1String(what), name));
    }
    return name;
}

QString autoRexPeriodText(const QVariant& period)
{
    const auto date = vb::asDate(period);
    return date ? date->date().toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

// The name of the lock a category pass holds from the start of its
// transaction: its provider, period and category.
QString autoRexPassKey(qint32 providerId, const QVariant& period, const QString& categoryCode)
{
    const auto date = vb::asDate(period);
    return QStringLiteral("autorex:%1:%2:%3")
        .arg(providerId)
        .arg(date ? date->toString(Qt::ISODate) : QString(), categoryCode.toUpper());
}

} // namespace

struct AutoRexRun::Category {
    QString numField;
    QString amountField;
    QString paidField;
    QString paysField;
    QString fieldCaption;
    qint32 receiverCount = 0;
    bool overRideLineNumber = false;
};

AutoRexRun::AutoRexRun(std::shared_ptr<dao::Database> dbData, AutoRexWatch watch)
    : m_db(std::move(dbData)), m_watch(std::move(watch))
{
}

bool AutoRexRun::run(qint32 providerId, const QVariant& endingDate, double batchPaymentNum,
                     const QString& providerDescription, qint32 incomeInPaymentType)
{
    m_passes.clear();
    m_missingPaymentTypes.clear();
    m_settled.clear();
    m_differing.clear();
    m_unpaid.clear();
    m_reportPlaces.clear();
    m_batchLines = 0;
    m_batchPaymentNum = batchPaymentNum;
    const std::optional<QVariant> reconciled =
        m_db->firstValue(QStringLiteral("SELECT Reconciled FROM tblPayments WHERE BatchPaymentNum = :Batch"),
                         {{QStringLiteral("Batch"), batchPaymentNum}});
    m_reconciledBefore = reconciled && !reconciled->isNull() && vb::CBool(*reconciled);
    const StatementSource* source = statementSourceFor(incomeInPaymentType);
    if (!source) {
        // Nothing of the batch can be paid: its lines are told unpaid, as
        // those of orders that pay no commission are, and keep it unreconciled.
        findLinesOfNoSource(incomeInPaymentType, batchPaymentNum);
        tellSummary();
        return true;
    }
    // Before any pass's transaction: a store with years of statements
    // would otherwise read the whole statement table for every category.
    source->ensureIndexes(*m_db);
    QVariantList periods;
    if (incomeInPaymentType == 5) {
        // Dish Network: the periods of the batch's own statement rows.
        const auto rs = m_db->OpenRecordset(
            QStringLiteral("SELECT tblPaymentsDishNetwork.ForPeriodEnding From tblPaymentsDishNetwork"
                           " Where (((tblPaymentsDishNetwork.BatchPaymentNum) = :Batch))"
                           " GROUP BY tblPaymentsDishNetwork.ForPeriodEnding"
                           " ORDER BY tblPaymentsDishNetwork.ForPeriodEnding;"),
            dao::dbOpenSnapshot, 0, {{QStringLiteral("Batch"), batchPaymentNum}});
        for (; !rs->EOF_(); rs->MoveNext()) {
            if (!rs->Fields(0).Value().isNull()) { periods.append(rs->Fields(0).Value()); }
        }
    } else if (vb::asDate(endingDate)) {
        // Pegasus and DirecTV: the batch's ending date.
        periods.append(endingDate);
    }
    QList<Category> categories;
    {
        const auto rs = m_db->OpenRecordset(
            QStringLiteral("SELECT * FROM tlkpIncomeInCategoryCodes WHERE ProgrammingProviderID = :Provider"
                           " Order By SortOrderNum"),
            dao::dbOpenSnapshot, 0, {{QStringLiteral("Provider"), providerId}});
        for (; !rs->EOF_(); rs->MoveNext()) {
            Category c;
            c.numField = autoRexColumnName(rs->Fields(QStringLiteral("NUMField")).Value(), "NUMField");
            c.amountField = autoRexColumnName(rs->Fields(QStringLiteral("AmountField")).Value(), "AmountField");
            c.paidField = autoRexColumnName(rs->Fields(QStringLiteral("PaidField")).Value(), "PaidField");
            c.paysField = autoRexColumnName(rs->Fields(QStringLiteral("PaysField")).Value(), "PaysField");
            c.fieldCaption = vb::CStr(rs->Fields(QStringLiteral("FieldCaption")).Value());
            c.receiverCount = vb::CLng(rs->Fields(QStringLiteral("ReceiverCount")).Value());
            c.overRideLineNumber = vb::CBool(rs->Fields(QStringLiteral("OverRideReceiverLineNumber")).Value());
            categories.append(c);
        }
    }
    if (!reconcile(*source, categories, periods, batchPaymentNum, providerId, providerDescription)) { return false; }
    findUnpaidLines(*source, categories, periods, batchPaymentNum);
    tellSummary();
    listMissingPaymentTypes(*source, batchPaymentNum);
    return true;
}

void AutoRexRun::tellSummary() const
{
    // The run tells what happened once at its end, also when it paid nothing.
    const QString text = summary();
    if (text.isEmpty()) { return; }
    int unmatched = 0;
    for (const AutoRexPass& p : m_passes) { unmatched += p.unmatchedRows; }
    MsgBox(text, MsgButtons::OKOnly | MsgButtons::Information,
           unmatched > 0 ? QStringLiteral("Missing Equipment Report Generated:")
                         : QStringLiteral("Automatic Reconciliation:"));
}

void AutoRexRun::findLinesOfNoSource(qint32 incomeInPaymentType, double batchPaymentNum)
{
    const downloads::StatementTable* table =
        downloads::batchStatementTable(*m_db, static_cast<long>(batchPaymentNum));
    if (!table) { return; }
    const QString reason = incomeInPaymentType == 0
                               ? QStringLiteral("the provider has no Income In Payment Type")
                               : QStringLiteral("the provider's Income In Payment Type is not paid by statement");
    const auto lines = m_db->OpenRecordset(QStringLiteral("SELECT UniqueID, PaymentType FROM [") + table->table +
                                               QStringLiteral("] WHERE [BatchPaymentNum] = :Batch ORDER BY [UniqueID]"),
                                           dao::dbOpenSnapshot, 0, {{QStringLiteral("Batch"), batchPaymentNum}});
    for (; !lines->EOF_(); lines->MoveNext()) {
        ++m_batchLines;
        m_unpaid.append({lines->Fields(0).Value(), vb::CStr(vb::Nz(lines->Fields(1).Value(), QString())), reason});
    }
}

bool AutoRexRun::reconcile(const StatementSource& source, const QList<Category>& categories,
                           const QVariantList& periods, double batchPaymentNum, qint32 providerId,
                           const QString& providerDescription)
{
    const bool dish = source.IncomeInPaymentType() == 5;
    const int total = int(periods.size() * categories.size());
    int done = 0;
    for (const QVariant& period : periods) {
        for (const Category& category : categories) {
            if (m_watch.progress && !m_watch.progress(done, total)) { return false; }
            ++done;
            MatchSettings settings;
            settings.IncomeInPaymentType = source.IncomeInPaymentType();
            settings.CategoryNumField = category.numField;
            settings.CategoryAmountField = category.amountField;
            settings.CategoryPaidField = category.paidField;
            settings.CategoryFieldCaption = category.fieldCaption;
            settings.CategoryCode = category.fieldCaption;
            settings.CategoryReceiverCount = category.receiverCount;
            settings.CategoryOverRideLineNumber = source.ReceiverLevel() && category.overRideLineNumber;
            settings.PeriodEndingDate = period;
            // A category without candidates is passed over whole.
            if (!m_db->firstValue(QStringLiteral("SELECT 1") + candidateConditions(source, category.paysField),
                                  {{QStringLiteral("Period"), period}})) {
                continue;
            }

            MatchResult result;
            qint32 incomePaymentNum = 0;
            try {
                dao::Transaction transaction(*m_db);
                // The provider, period and category are this pass's until it
                // commits: a pass of another workstation on them waits, then
                // reads the statements and the income payment row (one row, made
                // by whichever pass came first) as this one leaves them.
                dao::lockKey(*m_db, autoRexPassKey(providerId, period, category.fieldCaption));
                // Orders never computed are computed first.
                calcPendingIncome(source, category.paysField, period);
                const auto statements = source.OpenStatements(*m_db, category.fieldCaption, period);
                if (statements->EOF_()) {
                    transaction.commit();
                    continue;
                }
                const auto candidates = openCandidates(source, settings, category.paysField, period, *statements);

                // The income payment row of the provider, period and category.
                const auto payment = m_db->OpenRecordset(
                    QStringLiteral("Select * From [tblIncomePayments] Where [ProgrammingProviderID] = :Provider"
                                   " AND [PeriodEndingDate] = :Period AND [CategoryCode] = :Caption"),
                    dao::dbOpenDynaset, 0,
                    {{QStringLiteral("Provider"), providerId},
                     {QStringLiteral("Period"), period},
                     {QStringLiteral("Caption"), category.fieldCaption}});
                if (!payment->EOF_()) {
                    incomePaymentNum = vb::CLng(payment->Fields(QStringLiteral("IncomePaymentNum")).Value());
                } else {
                    incomePaymentNum = GetNextID(*m_db, QStringLiteral("tblUniqueID"), QStringLiteral("IncomePaymentNum"));
                    payment->AddNew();
                    payment->Fields(QStringLiteral("IncomePaymentNum")).setValue(incomePaymentNum);
                    payment->Fields(QStringLiteral("ProgrammingProviderID")).setValue(providerId);
                    payment->Fields(QStringLiteral("PeriodEndingDate")).setValue(period);
                    payment->Fields(QStringLiteral("CategoryCode")).setValue(category.fieldCaption);
                    if (dish) {
                        payment->Fields(QStringLiteral("DatePaid")).setValue(statements->Fields(QStringLiteral("PaymentDate")).Value());
                    }
                    payment->Fields(QStringLiteral("ProgrammingProviderDescription")).setValue(providerDescription);
                    payment->Update();
                    payment->setBookmark(payment->LastModified());
                }

                settings.IncomePaymentNum = incomePaymentNum;
                result =
                    StatementMatcher(*m_db).match(settings, source, *statements, *candidates, MatchRules::Batch,
                                                  [this](const QVariantMap& key) { return openLine(key); },
                                                  QStringLiteral("ActivationDate"));

                payment->Edit();
                payment->Fields(QStringLiteral("NumberofInstallations")).setValue(result.installations);
                payment->Fields(QStringLiteral("Commission")).setValue(QVariant::fromValue(result.commission));
                payment->Fields(QStringLiteral("ChargeBack")).setValue(QVariant::fromValue(result.chargeBack));
                payment->Fields(QStringLiteral("NetAmount")).setValue(QVariant::fromValue(result.netAmount()));
                if (!result.listed()) { payment->Fields(QStringLiteral("ReconciliationCompleted")).setValue(true); }
                payment->Update();
                transaction.commit();
            } catch (const AppError& e) {
                if (e.number() != dao::Err::RecordLocked && e.number() != dao::Err::DataChanged) { throw; }
                throw AutoRexHeldElsewhere(
                    e.number(), QStringLiteral("clsAutoRex"),
                    QStringLiteral("The statements of %1 for the period ending %2 (%3) could not be reconciled: "
                                   "another workstation was reconciling them, or changing the orders they pay, at "
                                   "the same time. Nothing of them was written; run Auto Rex on the payment batch "
                                   "again in a moment.")
                        .arg(providerDescription, autoRexPeriodText(period), category.fieldCaption));
            }

            for (const QVariant& id : result.settledRows) { m_settled.insert(id.toLongLong()); }
            for (const QVariant& id : result.differingRows) { m_differing.insert(id.toLongLong()); }
            int unmatched = 0;
            for (const ExceptionRow& row : result.exceptions) { unmatched += row.matched == QLatin1String("NO"); }
            m_passes.append({period, category.fieldCaption, incomePaymentNum, result.installations, result.commission,
                             result.chargeBack, result.installationsPaidBefore, result.commissionPaidBefore,
                             int(result.exceptions.size()), result.statementRows, unmatched,
                             int(result.exceptions.size()) - unmatched});
            if (result.listed() && m_watch.exceptionsFound) {
                m_reportPlaces.append(m_watch.exceptionsFound(source, result.exceptions, m_passes.last(),
                                                              autoRexPeriodText(period), batchPaymentNum));
            }
        }
    }
    if (m_watch.progress) { m_watch.progress(total, total); }
    return true;
}

QString AutoRexRun::summary() const
{
    int lines = 0, paid = 0, paidBefore = 0, chargeBacks = 0, unmatched = 0;
    Currency commission, commissionBefore, chargeBack;
    for (const AutoRexPass& p : m_passes) {
        lines += p.statementRows;
        paid += p.installations;
        paidBefore += p.installationsPaidBefore;
        chargeBacks += p.chargeBackRows;
        unmatched += p.unmatchedRows;
        commission += p.commission;
        commissionBefore += p.commissionPaidBefore;
        chargeBack += p.chargeBack;
    }
    if (lines == 0 && m_unpaid.isEmpty()) { return QString(); }
    const auto money = [](Currency amount) {
        return vb::Format(QVariant::fromValue(amount), QStringLiteral("$#,##0.00"));
    };
    QString text;
    const int paidNow = paid - paidBefore;
    if (m_reconciledBefore && paidNow == 0) {
        text = QStringLiteral("Payment batch %1 was reconciled already: nothing was paid now.\n\n")
                   .arg(QString::number(m_batchPaymentNum, 'f', 0));
    }
    if (lines == 0) {
        text += QStringLiteral("No statement line of the payment was matched against the Quenzar Orders: nothing was "
                              "paid.");
    } else {
        // Lines of the batch that no pass read (a payment type of no
        // category, a period not the batch's) are no matched lines: "All"
        // would tell the person the whole payment was matched.
        const int unread = std::max(m_batchLines - lines, 0);
        if (unmatched == 0 && unread == 0) {
            text += QStringLiteral("All %1 statement line(s) of the payment were matched against the Quenzar Orders.")
                        .arg(lines);
        } else if (unmatched == 0) {
            text += QStringLiteral("%1 of the %2 statement line(s) of the payment were matched against the Quenzar "
                                   "Orders.").arg(lines).arg(m_batchLines);
        } else {
            text += QStringLiteral("%1 of the %2 statement line(s) of the payment were not matched against the "
                                   "Quenzar Orders.").arg(unmatched + unread).arg(lines + unread);
        }
        text += QStringLiteral("\n");
        // What an earlier run paid is not told as paid again.
        if (paidNow > 0 || paidBefore == 0) {
            text += QStringLiteral("\n%1 payment(s) paid: %2.").arg(paidNow).arg(money(commission - commissionBefore));
        }
        if (paidBefore > 0) {
            text += QStringLiteral("\n%1 payment(s) paid already before this run: %2.")
                        .arg(paidBefore)
                        .arg(money(commissionBefore));
        }
        if (chargeBacks > 0) { text += QStringLiteral("\n%1 charge-back(s): %2.").arg(chargeBacks).arg(money(chargeBack)); }
        const int differing = lines - paid - chargeBacks - unmatched;
        if (differing > 0) {
            text += QStringLiteral("\n%1 matched line(s) not paid: their amounts differ from the orders'.").arg(differing);
        }
    }
    if (!m_unpaid.isEmpty()) {
        // The batch's own lines left unpaid, counted by reason in the order met.
        QStringList reasons;
        QHash<QString, int> counts;
        for (const AutoRexUnpaidLine& line : m_unpaid) {
            if (!counts.contains(line.reason)) { reasons.append(line.reason); }
            ++counts[line.reason];
        }
        text += QStringLiteral("\n\n%1 of the %2 line(s) of payment batch %3 were not paid:")
                    .arg(m_unpaid.size())
                    .arg(m_batchLines)
                    .arg(QString::number(m_batchPaymentNum, 'f', 0));
        for (const QString& reason : reasons) {
            text += QStringLiteral("\n%1 line(s): %2").arg(counts.value(reason)).arg(reason);
        }
        text += QStringLiteral("\nThe payment batch is not marked Reconciled.");
    }
    if (unmatched > 0 || chargeBacks > 0) { text += QStringLiteral("\n\n") + exceptionReportsText(unmatched > 0); }
    return text;
}

QString AutoRexRun::exceptionReportsText(bool missingEquipment) const
{
    // The printer is named only where a report went to it.
    bool printed = m_reportPlaces.isEmpty();
    QStringList files;
    for (const AutoRexReportPlace& place : m_reportPlaces) {
        if (!place.askedForFile) {
            printed = true;
        } else if (place.file) {
            files.append(*place.file);
        }
    }
    if (printed) {
        return missingEquipment ? QStringLiteral("Please Check your Default Printer for the Missing Equipment Report")
                                : QStringLiteral("The charge-backs are listed on the exception report: Please Check "
                                                 "your Default Printer");
    }
    if (files.isEmpty()) {
        return missingEquipment ? QStringLiteral("The Missing Equipment Report was not saved.")
                                : QStringLiteral("The charge-backs are listed on the exception report, which was not "
                                                 "saved.");
    }
    return (missingEquipment ? QStringLiteral("The Missing Equipment Report was saved in:\n")
                             : QStringLiteral("The charge-backs are listed on the exception report, saved in:\n")) +
           files.join(u'\n');
}

void AutoRexRun::findUnpaidLines(const StatementSource& source, const QList<Category>& categories,
                                 const QVariantList& periods, double batchPaymentNum)
{
    const auto lines = m_db->OpenRecordset(QStringLiteral("SELECT * FROM [") + source.Table() +
                                               QStringLiteral("] WHERE [BatchPaymentNum] = :Batch ORDER BY [UniqueID]"),
                                           dao::dbOpenSnapshot, 0, {{QStringLiteral("Batch"), batchPaymentNum}});
    const StatementSource::RowKey numbers = source.StatementKey(*lines);
    for (; !lines->EOF_(); lines->MoveNext()) {
        ++m_batchLines;
        const QVariant id = lines->Fields(QStringLiteral("UniqueID")).Value();
        if (m_settled.contains(id.toLongLong())) { continue; }
        const QString paymentType = vb::CStr(vb::Nz(lines->Fields(QStringLiteral("PaymentType")).Value(), QString()));
        const QVariant period = lines->Fields(QStringLiteral("ForPeriodEnding")).Value();
        const auto category = std::find_if(categories.cbegin(), categories.cend(), [&](const Category& c) {
            return c.fieldCaption.compare(paymentType, Qt::CaseInsensitive) == 0;
        });
        const auto periodDate = vb::asDate(period);
        const bool periodRead = periodDate && std::any_of(periods.cbegin(), periods.cend(), [&](const QVariant& p) {
            const auto date = vb::asDate(p);
            return date && date->date() == periodDate->date();
        });
        QString reason;
        if (category == categories.cend()) {
            reason = QStringLiteral("the payment type is no income category of the provider");
        } else if (!periodDate) {
            reason = QStringLiteral("the line has no period ending date");
        } else if (!periodRead) {
            reason = QStringLiteral("the period ending date is not the batch's");
        } else if (m_differing.contains(id.toLongLong())) {
            reason = QStringLiteral("the amount differs from the order's");
        } else if (!numbers()) {
            reason = QStringLiteral("the line carries no receiver numbers");
        } else {
            reason = unmatchedReason(source, *lines, *category, period);
        }
        m_unpaid.append({id, paymentType, reason});
    }
}

QString AutoRexRun::unmatchedReason(const StatementSource& source, dao::Recordset& line, const Category& category,
                                    const QVariant& periodEnding)
{
    // The orders (or their receiver lines) that carry the line's numbers.
    QString sql = QStringLiteral("SELECT tblOrderHeader.CommissionPayingOrder, tblOrderHeader.InstallationCompleted,"
                                 " tblOrderHeader.ActivationCompleted, tblOrderHeader.ActivationDate");
    QVariantMap values;
    switch (source.IncomeInPaymentType()) {
    case 2:
        sql += QStringLiteral(" FROM tblOrderHeader WHERE tblOrderHeader.PrimaryReceiverCardNumber = :Card");
        values.insert(QStringLiteral("Card"),
                      QStringLiteral("000") + vb::CStr(line.Fields(QStringLiteral("SmartCard")).Value()));
        break;
    case 3:
        sql += QStringLiteral(", [%1] AS Pays").arg(category.paysField) + kAutoRexLineSource +
               QStringLiteral(" WHERE tblOrderDetail.CardNumber = :Card");
        values.insert(QStringLiteral("Card"), line.Fields(QStringLiteral("AccessCard")).Value());
        break;
    default:
        sql += QStringLiteral(", [%1] AS Pays").arg(category.paysField) + kAutoRexLineSource +
               QStringLiteral(" WHERE tblOrderDetail.SerialNumber = :Serial AND tblOrderDetail.CardNumber = :Card");
        values.insert(QStringLiteral("Serial"), line.Fields(QStringLiteral("ReceiverSerialNum")).Value());
        values.insert(QStringLiteral("Card"), line.Fields(QStringLiteral("CANum")).Value());
        break;
    }
    // What keeps each order from being a candidate, in the order the
    // candidates are chosen by; of several orders, the one that came furthest.
    static const QStringList kReasons = {
        QStringLiteral("no order has its receiver numbers"),
        QStringLiteral("order not commission paying"),
        QStringLiteral("installation not completed"),
        QStringLiteral("activation not completed"),
        QStringLiteral("not activated by the period's end"),
        QStringLiteral("the receiver line does not pay the category"),
        QStringLiteral("not matched"),
    };
    const auto flag = [](const QVariant& value) { return !value.isNull() && vb::CBool(value); };
    const auto periodDate = vb::asDate(periodEnding);
    int furthest = 0;
    const auto orders = m_db->OpenRecordset(sql, dao::dbOpenSnapshot, 0, values);
    for (; !orders->EOF_(); orders->MoveNext()) {
        int reached = 1;
        if (flag(orders->Fields(0).Value())) {
            reached = 2;
            if (flag(orders->Fields(1).Value())) {
                reached = 3;
                if (flag(orders->Fields(2).Value())) {
                    reached = 4;
                    const auto activated = vb::asDate(orders->Fields(3).Value());
                    if (activated && periodDate && *activated <= *periodDate) {
                        reached = source.ReceiverLevel() && !flag(orders->Fields(4).Value()) ? 5 : 6;
                    }
                }
            }
        }
        furthest = std::max(furthest, reached);
    }
    return kReasons.at(furthest);
}

QString AutoRexRun::candidateConditions(const StatementSource& source, const QString& paysField)
{
    switch (source.IncomeInPaymentType()) {
    case 2:
        // Orders: installed and activated by the period's end, with a primary card.
        return QStringLiteral(" FROM [tblOrderHeader] WHERE [CommissionPayingOrder] = True AND InstallationCompleted = true"
                              " and ActivationCompleted = true and not isnull(PrimaryReceiverCardNumber)"
                              " AND ActivationDate <= :Period");
    case 3:
        // Receiver lines that pay the category and carry a card number.
        return kAutoRexLineSource + QStringLiteral(" WHERE [CommissionPayingOrder] = True AND [") + paysField +
               QStringLiteral("] = TRUE AND tblOrderHeader.InstallationCompleted = true and tblOrderHeader.ActivationCompleted"
                              " = true and not isnull(tblOrderDetail.CardNumber) AND tblOrderHeader.ActivationDate <= :Period");
    default:
        // Receiver lines that pay the category and carry a serial and a card number.
        return kAutoRexLineSource + QStringLiteral(" WHERE [CommissionPayingOrder] = True AND [") + paysField +
               QStringLiteral("] = TRUE AND tblOrderHeader.InstallationCompleted = true and tblOrderHeader.ActivationCompleted"
                              " = true and not isnull(tblOrderDetail.SerialNumber) and  not isnull(tblOrderDetail.CardNumber)"
                              " AND tblOrderHeader.ActivationDate <= :Period");
    }
}

std::shared_ptr<dao::Recordset> AutoRexRun::openCandidates(const StatementSource& source, const MatchSettings& category,
                                                          const QString& paysField, const QVariant& periodEnding,
                                                          dao::Recordset& statements)
{
    // Read once as a snapshot of what the matching reads: the row's keys,
    // names, position, activation date and the category's three columns; rows
    // are written by their keys. Unsorted: of the candidates with the same
    // numbers the matching takes the most recent activation. Only the
    // candidates whose numbers a statement row carries are read, found
    // through the numbers' indexes, unless a statement number has a letter
    // beyond A-Z: the columns' own rule may not find its candidates then,
    // and every candidate is read for the matching's own comparison.
    bool plainNumbers = true;
    const StatementSource::RowKey statementKey = source.StatementKey(statements);
    for (statements.MoveFirst(); plainNumbers && !statements.EOF_(); statements.MoveNext()) {
        if (const std::optional<QString> key = statementKey()) {
            plainNumbers = std::all_of(key->cbegin(), key->cend(), [](QChar c) { return c.unicode() < 128; });
        }
    }
    statements.MoveFirst();
    QVariantMap values{{QStringLiteral("Period"), periodEnding}};
    QString conditions = candidateConditions(source, paysField);
    if (plainNumbers) {
        conditions += QStringLiteral(" AND ") + source.SoughtCandidates();
        values.insert(QStringLiteral("PaymentType"), category.CategoryFieldCaption);
    }
    const QString columns =
        source.ReceiverLevel()
            ? QStringLiteral("SELECT tblOrderHeader.LocationNum as LocationNum, tblOrderHeader.CustNum as CustNum,"
                             " tblOrderHeader.OrderNum as OrderNum, tblOrderDetail.OrderLineItem AS OrderLineItem, LastName,"
                             " FirstName, tblOrderHeader.ActivationDate as ActivationDate, ReceiverLineNumber,"
                             " SerialNumber AS SerialNum, CardNumber as CardNum, [%1], [%2], [%3]")
                  .arg(category.CategoryAmountField, category.CategoryNumField, category.CategoryPaidField)
            : kAutoRexOrderColumns;
    return m_db->OpenRecordset(columns + conditions, dao::dbOpenSnapshot, 0, values);
}

std::shared_ptr<dao::Recordset> AutoRexRun::openLine(const QVariantMap& key)
{
    return m_db->OpenRecordset(
        kAutoRexLineColumns +
            QStringLiteral(" WHERE tblOrderDetail.LocationNum = :kLocationNum AND tblOrderDetail.CustNum = :kCustNum"
                           " AND tblOrderDetail.OrderNum = :kOrderNum AND tblOrderDetail.OrderLineItem = :kOrderLineItem"),
        dao::dbOpenDynaset, 0,
        {{QStringLiteral("kLocationNum"), key.value(QStringLiteral("LocationNum"))},
         {QStringLiteral("kCustNum"), key.value(QStringLiteral("CustNum"))},
         {QStringLiteral("kOrderNum"), key.value(QStringLiteral("OrderNum"))},
         {QStringLiteral("kOrderLineItem"), key.value(QStringLiteral("OrderLineItem"))}});
}

void AutoRexRun::calcPendingIncome(const StatementSource& source, const QString& paysField, const QVariant& periodEnding)
{
    // The candidate orders whose flag holds False (Null is left alone), each once.
    const QString table = source.ReceiverLevel() ? QStringLiteral("tblOrderHeader.") : QString();
    const auto pending = m_db->OpenRecordset(
        QStringLiteral("SELECT DISTINCT %1LocationNum AS LocationNum, %1CustNum AS CustNum, %1OrderNum AS OrderNum,"
                       " Receivers").arg(table) +
            candidateConditions(source, paysField) + QStringLiteral(" AND %1IncomeCommissionsCalculated = False").arg(table),
        dao::dbOpenSnapshot, 0, {{QStringLiteral("Period"), periodEnding}});
    std::optional<clsIncomeInPayments> calculator;
    for (; !pending->EOF_(); pending->MoveNext()) {
        const QVariant location = pending->Fields(QStringLiteral("LocationNum")).Value();
        const QVariant cust = pending->Fields(QStringLiteral("CustNum")).Value();
        const QVariant order = pending->Fields(QStringLiteral("OrderNum")).Value();
        const QVariantMap key{{QStringLiteral("Location"), location}, {QStringLiteral("Cust"), cust},
                              {QStringLiteral("OrderNum"), order}};
        // The order, its header and its lines, is the pass's from here on:
        // another workstation's write of it (its window's save, a payout)
        // waits for the pass rather than changing it under the calculation,
        // and one whose income another workstation computed meanwhile is left
        // as it stands.
        const auto held = m_db->OpenRecordset(
            QStringLiteral("SELECT IncomeCommissionsCalculated FROM tblOrderHeader WHERE LocationNum = :Location"
                           " AND CustNum = :Cust AND OrderNum = :OrderNum"),
            dao::dbOpenSnapshot, dao::dbLockRows, key);
        if (held->EOF_() || held->Fields(0).Value().isNull() || vb::CBool(held->Fields(0).Value())) { continue; }
        m_db->OpenRecordset(QStringLiteral("SELECT OrderLineItem FROM tblOrderDetail WHERE LocationNum = :Location"
                                           " AND CustNum = :Cust AND OrderNum = :OrderNum"),
                            dao::dbOpenSnapshot, dao::dbLockRows, key);
        if (!calculator) { calculator.emplace(m_db); }
        calculator->setReceivers(vb::CLng(pending->Fields(QStringLiteral("Receivers")).Value()));
        calculator->setLocationNum(vb::CLng(location));
        calculator->setOrderNum(vb::CLng(order));
        calculator->calcIncomePayments();
        m_db->Execute(QStringLiteral("UPDATE tblOrderHeader SET IncomeCommissionsCalculated = True WHERE LocationNum ="
                                     " :Location AND CustNum = :Cust AND OrderNum = :OrderNum"),
                      key);
    }
}

void AutoRexRun::listMissingPaymentTypes(const StatementSource& source, double batchPaymentNum)
{
    const QString table = source.Table();
    const auto rs = m_db->OpenRecordset(
        QStringLiteral("SELECT %1.PaymentType FROM %1 LEFT JOIN tlkpIncomeInCategoryCodes ON %1.PaymentType ="
                       " tlkpIncomeInCategoryCodes.FieldCaption Where (((tlkpIncomeInCategoryCodes.FieldCaption) Is Null)"
                       " And ((%1.BatchPaymentNum) = :Batch)) GROUP BY %1.PaymentType;")
            .arg(table),
        dao::dbOpenSnapshot, 0, {{QStringLiteral("Batch"), batchPaymentNum}});
    for (; !rs->EOF_(); rs->MoveNext()) { m_missingPaymentTypes.append(vb::CStr(rs->Fields(0).Value())); }
    // Printed in every run, also empty: the printout tells the person that no
    // payment type of the batch was left out.
    if (m_watch.missingPaymentTypes) { m_watch.missingPaymentTypes(source, rs, m_missingPaymentTypes, batchPaymentNum); }
}

} // namespace reconciliation
