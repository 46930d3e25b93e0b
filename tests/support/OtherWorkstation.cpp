#include "tests/support/OtherWorkstation.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"

#include <utility>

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
