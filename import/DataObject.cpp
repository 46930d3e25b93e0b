#include "import/DataObject.h"

#include "core/clsData.h"
#include "platform/runtime/AppError.h"

namespace qximport {

void raiseNoSuchMember(const QString& member)
{
    throw AppError(438, QStringLiteral("QXImport"),
                   QStringLiteral("Object doesn't support this property or method: %1").arg(member));
}

std::shared_ptr<dao::Database> clsDataObject::database(const QString& member) const
{
    if (!m_data) { raiseRuntimeError(RuntimeError::ObjectNotSet, QStringLiteral("QXImport")); }
    const QString name = member.toLower();
    if (name == QLatin1String("dbdata")) { return m_data->dbData(); }
    if (name == QLatin1String("dbsystem")) { return m_data->dbSystem(); }
    if (name == QLatin1String("dbcontracts")) { return m_data->dbContracts(); }
    raiseNoSuchMember(member);
}

QString clsDataObject::DBPath() const
{
    return m_data ? m_data->DBPath() : QString();
}

int clsDataObject::LocationNum() const
{
    return m_data ? m_data->LocationNum() : 0;
}

} // namespace qximport
