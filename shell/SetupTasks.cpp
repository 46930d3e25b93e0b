#include "shell/SetupTasks.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QVariantMap>

namespace setupTasks {

namespace {

using O = Opening;
const std::array<TaskInfo, TaskCount> Tasks = {{
    {"Organization", "chkCompanySetup", "Organization Setup", "cmdCompanySetup", "Organization Setup", "OrgInfo",
     O::NewWindow},
    {"SetupDirectory", "chkSetDatabasePathInfo", "Set Directories", "cmdSetupDirectories", "Set Directories",
     "frmDatabaseLocation", O::PreferencesDialog},
    {"SetupUser", "chkSetupUsers", "Setup Users", "cmdSetupUsers", "Setup Users", "frmUserLt", O::NewWindow},
    {"AccountingSystem", "chkAccountingSystemIntegration", "Accounting System Setup",
     "cmdAccountingSystemIntegration", "Accounting System Integration", "frmQBIntegrationWizard",
     O::IntegrationWizard},
    {"ProgrammingProvider", "chkProgrammingProvider", "Programming Provider", "cmdProgrammingProvider",
     "Programming Provider", "frmProgrammingProviderLst", O::NewWindow},
    {"PromotionSetup", "chkPromotionSetup", "Promotion Setup", "cmdPromotionSetup", "Promotion Setup",
     "frmPromotionLst", O::NewWindow},
    {"EquipmentSetup", "chkEquipmentSetup", "Equipment Setup", "cmdEquipmentSetup", "Equipment Setup", "frmModelLst",
     O::NewWindow},
    {"Installer", "chkInstaller", "Installer Setup", "cmdInstaller", "Installer Setup", "frmInstallerLst",
     O::NewWindow},
    {"SalesRep", "chkSalesRep", "Sales Rep", "cmdSalesRep", "Sales Rep", "frmSalesmanLst", O::NewWindow},
    {"Advertising", "chkAdvertising", "Advertising Source Setup", "cmdAdvertising", "Setup Advertising Sources",
     "frmAdTrackerLst", O::NewWindow},
}};

QString rowSql(qint16 location)
{
    return QStringLiteral("Select * FROM [SetupCheckList] Where [RecordNum] = ") + QString::number(location);
}

QString field(int task)
{
    return QString::fromLatin1(Tasks[static_cast<size_t>(task)].field);
}

QVariant flag(bool done)
{
    return QVariant(done ? -1 : 0);
}

} // namespace

std::optional<int> rowsMade(dao::Database& data, dao::Database& system, Task task, qint16 location)
{
    struct Count {
        bool inSystem;
        const char* sql;
    };
    std::optional<Count> count;
    switch (task) {
    case Organization:
        count = Count{true, "SELECT COUNT(*) FROM [Company_Info] WHERE [RecordNum] = :location "
                           "AND Trim(Nz([CompanyName], '')) <> ''"};
        break;
    case ProgrammingProvider: count = Count{false, "SELECT COUNT(*) FROM [tlkpProgrammingProviders]"}; break;
    case PromotionSetup: count = Count{false, "SELECT COUNT(*) FROM [tblPromotion]"}; break;
    case EquipmentSetup: count = Count{false, "SELECT COUNT(*) FROM [tlkpModel]"}; break;
    case Installer: count = Count{false, "SELECT COUNT(*) FROM [tlkpInstaller] WHERE [LocationNum] = :location"}; break;
    case SalesRep: count = Count{false, "SELECT COUNT(*) FROM [tlkpSalesman] WHERE [LocationNum] = :location"}; break;
    case Advertising: count = Count{false, "SELECT COUNT(*) FROM [tlkpAdTracker]"}; break;
    case SetupDirectory:
    case SetupUser:
    case AccountingSystem: break;
    }
    if (!count) { return std::nullopt; }
    const QString sql = QString::fromLatin1(count->sql);
    QVariantMap values;
    if (sql.contains(QLatin1String(":location"))) { values.insert(QStringLiteral("location"), location); }
    dao::Database& db = count->inSystem ? system : data;
    const auto rs = db.OpenRecordset(sql, dao::dbOpenSnapshot, 0, values);
    return rs->EOF_() ? 0 : vb::CLng(rs->Fields(0).Value());
}

QString madeText(Task task, const std::optional<int>& rows)
{
    if (!rows) { return QString(); }
    if (*rows == 0) { return QStringLiteral("None yet"); }
    if (task == Organization) { return QStringLiteral("Done"); }
    return QString::number(*rows) + QStringLiteral(" on file");
}

const TaskInfo& info(Task task)
{
    return Tasks[static_cast<size_t>(task)];
}

Ticks Ticks::read(dao::Database& system, qint16 location)
{
    Ticks ticks;
    ticks.m_location = location;
    const auto rs = system.OpenRecordset(rowSql(location), dao::dbOpenDynaset);
    ticks.m_hasRow = !rs->EOF_();
    if (ticks.m_hasRow) {
        for (int task = 0; task < TaskCount; ++task) {
            const QVariant value = rs->Fields(field(task)).Value();
            ticks.m_read[static_cast<size_t>(task)] = !vb::IsNull(value) && vb::CBool(value);
        }
    }
    rs->Close();
    ticks.m_done = ticks.m_read;
    return ticks;
}

void Ticks::write(dao::Database& system)
{
    if (!changed()) { return; }
    dao::Transaction transaction(system);
    const auto rs = system.OpenRecordset(rowSql(m_location), dao::dbOpenDynaset);
    if (rs->EOF_()) {
        rs->AddNew();
        rs->Fields(QStringLiteral("RecordNum")).setValue(QVariant(m_location));
        for (int task = 0; task < TaskCount; ++task) {
            rs->Fields(field(task)).setValue(flag(m_done[static_cast<size_t>(task)]));
        }
    } else {
        rs->Edit();
        for (int task = 0; task < TaskCount; ++task) {
            const auto i = static_cast<size_t>(task);
            if (m_done[i] != m_read[i]) { rs->Fields(field(task)).setValue(flag(m_done[i])); }
        }
    }
    rs->Update();
    rs->Close();
    transaction.commit();
    m_hasRow = true;
    m_read = m_done;
}

} // namespace setupTasks
