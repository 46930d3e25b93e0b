#include "accounting/LocalCopy.h"

#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"

namespace accounting {

LocalCopy::LocalCopy(dao::Database& db, const QString& table)
    : m_transaction(std::make_unique<dao::Transaction>(db))
{
    db.Execute(QStringLiteral("DELETE FROM [%1]").arg(table), dao::dbSeeChanges);
    m_rows = db.OpenRecordset(QStringLiteral("SELECT * FROM [%1]").arg(table), dao::dbOpenDynaset);
}

LocalCopy::~LocalCopy()
{
    m_rows.reset();
}

void LocalCopy::append(const Columns& values)
{
    m_rows->AddNew();
    for (const auto& [column, value] : values) { m_rows->Fields(QString::fromLatin1(column)).setValue(value); }
    m_rows->Update();
}

void LocalCopy::commit()
{
    m_rows.reset();
    m_transaction->commit();
}

} // namespace accounting
