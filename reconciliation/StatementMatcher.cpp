#include "reconciliation/StatementMatcher.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/VbValue.h"
#include "reconciliation/StatementSources.h"
#include "core/calculators/clsIncomeInPayments.h"
#include "reconciliation/modRexPayments.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <optional>
#include <utility>

#include <algorithm>
#include <vector>

namespace reconciliation {

namespace {

const QString kPayment = QStringLiteral("Payment");
const QString kChargeBack = QStringLiteral("Charge-Back");

QString matcherText(const QVariant& value) { return value.isNull() ? QString() : value.toString(); }

// The name under which the candidate rows hold a column, found without regard
// to case. The order-level Best Flex and Quad LNB categories name their amount
// "IncomeBestFlexTotal" and "IncomeQuadLBReinbursementTotal", which orders do
// not have: their amount is the column without "Total".
bool hasColumn(dao::Recordset& rs, const QString& name)
{
    for (int i = 0; i < rs.FieldCount(); ++i) {
        if (rs.Fields(i).Name().compare(name, Qt::CaseInsensitive) == 0) { return true; }
    }
    return false;
}

QString candidateColumn(dao::Recordset& rs, const QString& name)
{
    // A name goes into the statements that stamp the rows.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plainName.match(name).hasMatch()) {
        throw AppError(3265, QStringLiteral("StatementMatcher"),
                       QStringLiteral("'%1' is no column name of the candidate rows.").arg(name));
    }
    const auto has = [&rs](const QString& n) { return hasColumn(rs, n); };
    if (has(name)) { return name; }
    for (const char* stem : {"IncomeBestFlex", "IncomeQuadLBReinbursement"}) {
        const QString stemName = QLatin1String(stem);
        if (name.compare(stemName + QStringLiteral("Total"), Qt::CaseInsensitive) == 0 && has(stemName)) {
            return stemName;
        }
    }
    // The recordset's own error names the missing column.
    rs.Fields(name);
    return name;
}

// The statement amount; an empty amount counts as 0, a charge-back.
Currency statementAmount(const dao::Field& amount)
{
    const QVariant value = amount.Value();
    return value.isNull() ? Currency() : Currency::fromVariant(value);
}

QVariant money(Currency amount) { return QVariant::fromValue(amount); }

} // namespace

qint32 stampedPaymentNum(qint32 incomePaymentNum) { return incomePaymentNum > 0 ? incomePaymentNum : 0; }

StatementMatcher::StatementMatcher(dao::Database& db) : m_db(db) {}

MatchResult StatementMatcher::MatchPayments(const MatchSettings& settings, dao::Recordset& candidates)
{
    MatchResult result;
    const StatementSource* source = statementSourceFor(settings.IncomeInPaymentType);
    if (!source || !vb::asDate(settings.PeriodEndingDate)) { return result; }
    const auto statements =
        source->OpenStatements(m_db, settings.CategoryFieldCaption, settings.PeriodEndingDate);
    if (statements->EOF_()) {
        result.ran = true;
        return result;
    }
    return match(settings, *source, *statements, candidates, MatchRules::Window);
}

MatchResult StatementMatcher::match(const MatchSettings& s, const StatementSource& source, dao::Recordset& statements,
                                    dao::Recordset& candidates, MatchRules rules, const LineByKey& lineByKey,
                                    const QString& newestBy)
{
    MatchResult result;
    result.ran = true;
    if (statements.BOF() && statements.EOF_()) { return result; }
    result.statementsFound = true;

    const bool window = rules == MatchRules::Window;
    const bool receiverLevel = source.ReceiverLevel();
    const QString numField = candidateColumn(candidates, s.CategoryNumField);
    const QString amountField = candidateColumn(candidates, s.CategoryAmountField);
    const QString paidField = candidateColumn(candidates, s.CategoryPaidField);
    const QString amountColumn = source.AmountColumn();
    const QVariant stamp = stampedPaymentNum(s.IncomePaymentNum);

    // The first candidate of each key, in the candidates' order: a statement
    // row finds the first candidate with its numbers, as a search from the top
    // would, however many rows share them. What the matching reads of a
    // candidate is kept from this one pass over them.
    struct Candidate {
        QByteArray bookmark;
        QVariant amount;
        QString name;
        QVariantList key;   // the values of keyColumns
        QVariant position;
        // Paid under the payment number the rows are stamped with already.
        bool paidBefore = false;
    };
    const QStringList keyColumns = receiverLevel
                                       ? QStringList{QStringLiteral("LocationNum"), QStringLiteral("CustNum"),
                                                     QStringLiteral("OrderNum"), QStringLiteral("OrderLineItem")}
                                       : QStringList{QStringLiteral("LocationNum"), QStringLiteral("CustNum"),
                                                     QStringLiteral("OrderNum")};
    // Candidates that carry the key of their row are written by that key;
    // others through the candidate recordset.
    bool byKey = true;
    for (const QString& column : keyColumns) { byKey = byKey && hasColumn(candidates, column); }
    // A candidate's row is found again by its bookmark where it is written
    // through the candidate recordset or moved there.
    const bool bookmarks = !byKey || !lineByKey;
    const auto keyMap = [&keyColumns](const Candidate& c) {
        QVariantMap map;
        for (int k = 0; k < keyColumns.size(); ++k) { map.insert(keyColumns[k], c.key[k]); }
        return map;
    };
    // The numbers the statement rows look for: only the candidates with one of
    // them are kept, however many others the category has.
    const StatementSource::RowKey statementKey = source.StatementKey(statements);
    QSet<QString> sought;
    statements.MoveLast();
    for (statements.MoveFirst(); !statements.EOF_(); statements.MoveNext()) {
        if (const std::optional<QString> key = statementKey()) { sought.insert(*key); }
    }
    std::vector<Candidate> found;
    std::vector<QDateTime> newest;
    QHash<QString, int> firstByKey;
    if (!(candidates.BOF() && candidates.EOF_())) {
        const StatementSource::RowKey candidateKey = source.CandidateKey(candidates);
        // The fields the matching reads, taken once the first candidate is kept.
        struct Read {
            dao::Field* amount;
            dao::Field* lastName;
            dao::Field* firstName;
            dao::Field* position;
            dao::Field* num;
            dao::Field* paid;
            std::vector<dao::Field*> key;
        };
        std::optional<Read> read;
        dao::Field* const dateOf = newestBy.isEmpty() ? nullptr : &candidates.Fields(newestBy);
        for (candidates.MoveFirst(); !candidates.EOF_(); candidates.MoveNext()) {
            const std::optional<QString> key = candidateKey();
            if (!key || !sought.contains(*key)) { continue; }
            QDateTime date;
            if (dateOf) { date = vb::asDate(dateOf->Value()).value_or(QDateTime()); }
            const auto known = firstByKey.constFind(*key);
            if (known != firstByKey.constEnd() && (!dateOf || !(date > newest[std::size_t(*known)]))) { continue; }
            if (!read) {
                read = Read{&candidates.Fields(amountField), &candidates.Fields(QStringLiteral("LastName")),
                            &candidates.Fields(QStringLiteral("FirstName")),
                            receiverLevel ? &candidates.Fields(QStringLiteral("ReceiverLineNumber")) : nullptr,
                            hasColumn(candidates, numField) ? &candidates.Fields(numField) : nullptr,
                            hasColumn(candidates, paidField) ? &candidates.Fields(paidField) : nullptr,
                            {}};
                if (byKey) {
                    for (const QString& column : keyColumns) { read->key.push_back(&candidates.Fields(column)); }
                }
            }
            Candidate c;
            if (bookmarks) { c.bookmark = candidates.Bookmark(); }
            c.amount = read->amount->Value();
            c.name = matcherText(read->lastName->Value()) + QLatin1Char(',') + matcherText(read->firstName->Value());
            c.key.reserve(qsizetype(read->key.size()));
            for (dao::Field* field : read->key) { c.key.append(field->Value()); }
            if (read->position) { c.position = read->position->Value(); }
            if (read->num && read->paid) {
                const QVariant num = read->num->Value();
                const QVariant paid = read->paid->Value();
                c.paidBefore = !num.isNull() && !paid.isNull() && vb::CLng(num) == stamp.toInt() && vb::CBool(paid);
            }
            if (known != firstByKey.constEnd()) {
                found[std::size_t(*known)] = std::move(c);
                newest[std::size_t(*known)] = date;
                continue;
            }
            firstByKey.insert(*key, int(found.size()));
            found.push_back(std::move(c));
            newest.push_back(date);
        }
    }
    // Orders whose lines were moved in this run: their positions are read again.
    QSet<QString> renumbered;
    const auto orderOf = [](const Candidate& c) {
        // LocationNum and OrderNum, the first and third key columns.
        return c.key.value(0).toString() + QLatin1Char('|') + c.key.value(2).toString();
    };

    dao::Transaction transaction(m_db);
    const QString table = receiverLevel ? QStringLiteral("tblOrderDetail") : QStringLiteral("tblOrderHeader");
    // Rows written by their keys are written together: the rows that take
    // the same values, one after the other, up to kStampChunk rows a run of
    // one statement made once (its values bound by position), a run's unused
    // places taking its last row again. What is waiting is written before
    // anything else reads or moves a line, and before the end, so that the
    // rows end as if each had been written on its own.
    constexpr int kStampChunk = 64;
    QList<std::pair<QString, QVariant>> waitingValues;
    QList<QVariantList> waitingKeys;
    const auto writeWaiting = [&] {
        if (waitingKeys.isEmpty()) { return; }
        QString sql = QStringLiteral("UPDATE [") + table + QStringLiteral("] SET ");
        for (int i = 0; i < waitingValues.size(); ++i) {
            sql += (i ? QStringLiteral(", [") : QStringLiteral("[")) + waitingValues[i].first + QStringLiteral("] = :v") +
                   QString::number(i);
        }
        const int places = int(std::min<qsizetype>(kStampChunk, waitingKeys.size()));
        sql += QStringLiteral(" WHERE ");
        for (int row = 0; row < places; ++row) {
            sql += row ? QStringLiteral(" OR (") : QStringLiteral("(");
            for (int k = 0; k < keyColumns.size(); ++k) {
                sql += (k ? QStringLiteral(" AND [") : QStringLiteral("[")) + keyColumns[k] + QStringLiteral("] = :k") +
                       QString::number(row) + u'x' + QString::number(k);
            }
            sql += QLatin1Char(')');
        }
        QList<QVariantList> runs;
        for (qsizetype first = 0; first < waitingKeys.size(); first += places) {
            QVariantList run;
            run.reserve(waitingValues.size() + places * keyColumns.size());
            for (const auto& value : waitingValues) { run.append(value.second); }
            for (qsizetype row = first; row < first + places; ++row) {
                run.append(waitingKeys[std::min(row, waitingKeys.size() - 1)]);
            }
            runs.append(std::move(run));
        }
        waitingKeys.clear();
        m_db.ExecuteEachByPosition(sql, runs);
    };
    const auto write = [&](Candidate& c, const QList<std::pair<QString, QVariant>>& values) {
        if (byKey) {
            if (!waitingKeys.isEmpty() && values != waitingValues) { writeWaiting(); }
            waitingValues = values;
            waitingKeys.append(c.key);
        } else {
            candidates.setBookmark(c.bookmark);
            candidates.Edit();
            for (const auto& [column, value] : values) { candidates.Fields(column).setValue(value); }
            candidates.Update();
        }
        for (const auto& [column, value] : values) {
            if (column == amountField) { c.amount = value; }
        }
    };
    const auto listRow = [&](const QString& customer, Currency amount, const QString& transType, const QString& matched) {
        result.exceptions.append({statements.Fields(source.FirstKey().statementColumn).Value(),
                                  statements.Fields(source.SecondKey().statementColumn).Value(), customer, amount,
                                  transType, matched});
    };
    const auto stampPaid = [&](Candidate& c, std::optional<Currency> newAmount) {
        QList<std::pair<QString, QVariant>> values{{numField, stamp}};
        if (newAmount) { values.append({amountField, money(*newAmount)}); }
        values.append({paidField, true});
        write(c, values);
    };
    const auto expects = [&](const Candidate& c, Currency amount) {
        return !c.amount.isNull() && Currency::fromVariant(c.amount) == amount;
    };
    const auto writeChargeBack = [&](Candidate& c, Currency amount) {
        write(c, {{QStringLiteral("CB") + numField, stamp},
                  {QStringLiteral("CB") + amountField, money(amount)},
                  {QStringLiteral("CB") + paidField, true}});
        listRow(c.name, amount, kChargeBack, QStringLiteral("YES"));
        result.chargeBack += amount;
    };
    // A candidate paid before (or by an earlier row of this statement) is
    // counted, and told apart as nothing new.
    const auto countPaid = [&](Candidate& c, Currency amount) {
        ++result.installations;
        result.commission += amount;
        if (c.paidBefore) {
            ++result.installationsPaidBefore;
            result.commissionPaidBefore += amount;
        }
        c.paidBefore = true;
    };

    // Every statement row is read before the first write, so that the rows
    // are not looked for again while the matching writes.
    dao::Field& statementAmountField = statements.Fields(amountColumn);
    dao::Field* const statementId =
        hasColumn(statements, QStringLiteral("UniqueID")) ? &statements.Fields(QStringLiteral("UniqueID")) : nullptr;
    const auto settled = [&] {
        if (statementId) { result.settledRows.append(statementId->Value()); }
    };
    const auto differing = [&] {
        if (statementId) { result.differingRows.append(statementId->Value()); }
    };
    statements.MoveLast();
    for (statements.MoveFirst(); !statements.EOF_(); statements.MoveNext()) {
        ++result.statementRows;
        const Currency amount = statementAmount(statementAmountField);
        const bool payment = amount > Currency();
        const std::optional<QString> key = statementKey();
        const auto at = key ? firstByKey.constFind(*key) : firstByKey.constEnd();
        if (at == firstByKey.constEnd()) {
            listRow(source.UnmatchedCustomer(m_db, statements), amount, payment ? kPayment : kChargeBack,
                    QStringLiteral("NO"));
            if (window && !payment) { result.chargeBack += amount; }
            continue;
        }
        Candidate& c = found[std::size_t(*at)];

        if (!receiverLevel) {
            // An order has no charge-back columns: a charge-back is counted
            // into the charge-back total, never as an installation.
            if (window && s.ProviderOverRidePayments) {
                if (payment) {
                    stampPaid(c, amount);
                } else {
                    write(c, {{numField, stamp}});
                }
            } else if (expects(c, amount)) {
                stampPaid(c, std::nullopt);
            } else if (payment) {
                differing();
                continue;
            }
            settled();
            if (payment) {
                countPaid(c, amount);
            } else {
                result.chargeBack += amount;
                if (!window) { listRow(c.name, amount, kChargeBack, QStringLiteral("YES")); }
            }
            continue;
        }

        if (s.CategoryOverRideLineNumber) {
            const bool known = byKey && !renumbered.contains(orderOf(c));
            if (!known || c.position.isNull() || vb::CLng(c.position) != s.CategoryReceiverCount) {
                writeWaiting();
                std::shared_ptr<dao::Recordset> own = byKey && lineByKey ? lineByKey(keyMap(c)) : nullptr;
                if (!own) { candidates.setBookmark(c.bookmark); }
                dao::Recordset& line = own ? *own : candidates;
                if (!line.EOF_() && RenumberReceiverLine(m_db, line, s.CategoryReceiverCount)) {
                    renumbered.insert(orderOf(c));
                    c.amount = line.Fields(amountField).Value();
                }
                c.position = s.CategoryReceiverCount;
            }
        }
        if (payment) {
            if (window && s.ProviderOverRidePayments) {
                stampPaid(c, amount);
                countPaid(c, amount);
                settled();
            } else if (expects(c, amount)) {
                stampPaid(c, std::nullopt);
                countPaid(c, amount);
                settled();
            } else {
                differing();
            }
        } else if (!window || s.ProviderOverRidePayments || source.IncomeInPaymentType() == 5) {
            writeChargeBack(c, amount);
            settled();
        } else if (expects(c, amount)) {
            // DirecTV in the window without overriding has no charge-backs: an
            // amount the line expects is paid like a payment.
            stampPaid(c, std::nullopt);
            countPaid(c, amount);
            settled();
        } else {
            differing();
        }
    }
    writeWaiting();
    transaction.commit();
    return result;
}

bool RenumberReceiverLine(dao::Database& db, dao::Recordset& line, qint32 receiverCount)
{
    const QVariant oldPosition = line.Fields(QStringLiteral("ReceiverLineNumber")).Value();
    if (!oldPosition.isNull() && vb::CLng(oldPosition) == receiverCount) { return false; }
    const QVariant locationNum = line.Fields(QStringLiteral("LocationNum")).Value();
    const QVariant orderNum = line.Fields(QStringLiteral("OrderNum")).Value();
    const bool oldWasPrimary = !oldPosition.isNull() && vb::CLng(oldPosition) == 1;

    dao::Transaction transaction(db);
    // The line that held the position takes the old one; it is the primary
    // receiver only when that old position is 1.
    const QVariantMap key{{QStringLiteral("Location"), locationNum},
                          {QStringLiteral("OrderNum"), orderNum},
                          {QStringLiteral("Position"), receiverCount}};
    QVariantMap displaced = key;
    displaced.insert(QStringLiteral("OldPosition"), oldPosition);
    displaced.insert(QStringLiteral("Primary"), oldWasPrimary);
    db.Execute(QStringLiteral("UPDATE [tblOrderDetail] SET [ReceiverLineNumber] = :OldPosition, [PrimaryReceiver] = "
                              ":Primary WHERE [LocationNum] = :Location AND [OrderNum] = :OrderNum AND "
                              "[ReceiverLineNumber] = :Position"),
               displaced);

    line.Edit();
    if (receiverCount == 1) {
        line.Fields(QStringLiteral("PrimaryReceiver")).setValue(true);
        line.Fields(QStringLiteral("PrimaryReceiverSerialNumber")).setValue(line.Fields(QStringLiteral("SerialNum")).Value());
        line.Fields(QStringLiteral("PrimaryReceiverCardNumber")).setValue(line.Fields(QStringLiteral("CardNum")).Value());
    } else {
        line.Fields(QStringLiteral("PrimaryReceiver")).setValue(false);
    }
    line.Fields(QStringLiteral("ReceiverLineNumber")).setValue(receiverCount);
    line.Update();

    if (oldWasPrimary) {
        // The order's primary numbers follow the line now at position 1.
        db.Execute(QStringLiteral("UPDATE tblOrderHeader INNER JOIN tblOrderDetail ON "
                                  "(tblOrderHeader.LocationNum = tblOrderDetail.LocationNum) AND "
                                  "(tblOrderHeader.CustNum = tblOrderDetail.CustNum) AND "
                                  "(tblOrderHeader.OrderNum = tblOrderDetail.OrderNum) "
                                  "SET tblOrderHeader.PrimaryReceiverSerialNumber = tblOrderDetail.SerialNumber, "
                                  "tblOrderHeader.PrimaryReceiverCardNumber = tblOrderDetail.CardNumber "
                                  "WHERE tblOrderDetail.LocationNum = :Location AND tblOrderDetail.OrderNum = :OrderNum "
                                  "AND tblOrderDetail.ReceiverLineNumber = 1 AND tblOrderDetail.ProductTypeCode = 'REC'"),
                   {{QStringLiteral("Location"), locationNum}, {QStringLiteral("OrderNum"), orderNum}});
    }

    const QVariant promoId = line.Fields(QStringLiteral("PromoID")).Value();
    if (!promoId.isNull()) {
        modRexPayments::ApplyPromotionReceiverPays(db, vb::CLng(locationNum), vb::CLng(orderNum), vb::CLng(promoId));
    }

    clsIncomeInPayments calculator(line.database());
    calculator.setReceivers(vb::CLng(line.Fields(QStringLiteral("Receivers")).Value()));
    calculator.setLocationNum(vb::CLng(locationNum));
    calculator.setOrderNum(vb::CLng(orderNum));
    calculator.calcIncomePaymentsSingleUnit(receiverCount, line);
    // The line that gave up the position gets the amounts of its new one.
    if (!oldPosition.isNull()) {
        const auto moved = db.OpenRecordset(
            QStringLiteral("SELECT * FROM tblOrderDetail WHERE [LocationNum] = :Location AND [OrderNum] = :OrderNum "
                           "AND [ReceiverLineNumber] = :OldPosition AND [ProductTypeCode] = 'REC'"),
            dao::dbOpenDynaset, 0,
            {{QStringLiteral("Location"), locationNum},
             {QStringLiteral("OrderNum"), orderNum},
             {QStringLiteral("OldPosition"), oldPosition}});
        for (; !moved->EOF_(); moved->MoveNext()) {
            calculator.calcIncomePaymentsSingleUnit(vb::CLng(oldPosition), *moved);
        }
    }
    transaction.commit();
    return true;
}

} // namespace reconciliation
