#include "tests/support/OtherWorkstation.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/AppError.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QStringList>
#include <QtCore/QThread>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

OtherWorkstation::OtherWorkstation(const QString& path, int busyMs) : m_db(dao::Database::open(path))
{
    m_db->setBusyTimeout(busyMs);
}

OtherWorkstation::OtherWorkstation(std::shared_ptr<dao::Database> db, int busyMs) : m_db(std::move(db))
{
    m_db->setBusyTimeout(busyMs);
}

OtherWorkstation::~OtherWorkstation() { close(); }

void OtherWorkstation::execute(const QString& sql) { m_db->Execute(sql, dao::dbFailOnError); }

bool OtherWorkstation::tryExecute(const QString& sql)
{
    try {
        execute(sql);
    } catch (const AppError&) {
        return false;
    }
    return true;
}

QVariant OtherWorkstation::scalar(const QString& sql)
{
    const auto rs = m_db->OpenRecordset(sql, dao::dbOpenSnapshot);
    return rs->EOF_() ? QVariant() : rs->Fields(0).Value();
}

void OtherWorkstation::close()
{
    if (m_db) { m_db->Close(); }
    m_db.reset();
}

bool waitForLockWaiters(dao::Database& observer, int count)
{
    if (!observer.onServer()) {
        QThread::msleep(700);
        return true;
    }
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000) {
        const QVariant waiting =
            observer.firstValue(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock'"))
                .value_or(0);
        if (waiting.toInt() >= count) { return true; }
        QThread::msleep(20);
    }
    return false;
}

QStringList runAtOnce(dao::Database& holder, const QString& held, dao::Database& observer, int count,
                      const std::function<void(int)>& work)
{
    QStringList failures(count);
    std::optional<dao::Transaction> holds(holder);
    holder.Execute(held, dao::dbFailOnError);
    std::vector<std::thread> workstations;
    for (int w = 0; w < count; ++w) {
        workstations.emplace_back([&, w] {
            try {
                work(w);
            } catch (const AppError& e) {
                failures[w] = QStringLiteral("%1 %2").arg(e.number()).arg(e.description());
            } catch (const std::exception& e) {
                failures[w] = QString::fromUtf8(e.what());
            }
        });
    }
    EXPECT_TRUE(waitForLockWaiters(observer, count)) << "fewer than " << count << " workstations ever waited";
    holds->commit();
    holds.reset();
    for (std::thread& t : workstations) { t.join(); }
    return failures;
}
