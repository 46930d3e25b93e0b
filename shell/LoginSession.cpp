#include "shell/LoginSession.h"

#include "core/DesktopHelpers.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/SqlLiterals.h"
#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"
#include "schema/ShopGrants.h"
#include "shell/PasswordHash.h"

#include <utility>

namespace {

const QString LoginProcedure = QStringLiteral("Login.OkButtonClick");

[[noreturn]] void raiseNoDatabase()
{
    raiseRuntimeError(RuntimeError::ObjectNotSet, QStringLiteral("Quenzar"));
}

// A yes/no field: a Null reads as not granted.
bool flag(dao::Recordset& rs, const char* name)
{
    const QVariant value = rs.Fields(QLatin1String(name)).Value();
    return value.isValid() && !vb::IsNull(value) && vb::CBool(value);
}

// A text field: a Null reads as an empty text.
QString text(dao::Recordset& rs, const char* name)
{
    const QVariant value = rs.Fields(QLatin1String(name)).Value();
    return value.isValid() && !vb::IsNull(value) ? value.toString() : QString();
}

QVariantMap locationParam(qint16 locationNum)
{
    return {{QStringLiteral("location"), qint32(locationNum)}};
}

} // namespace

LoginSession::LoginSession(clsData& data)
    : m_data(data)
{
}

LoginSession::Outcome LoginSession::OkButtonClick(const QString& userId, const QString& password)
{
    try {
        if (check(userId, password)) { return Outcome::LoggedIn; }
    } catch (const std::exception& error) {
        ShowErrorBox(LoginProcedure, error);
        return Outcome::Failed;
    }
    // One message for an unknown user and a wrong password alike.
    MsgBox(QStringLiteral("Invalid Login or Password"), MsgButtons::OKOnly | MsgButtons::Information,
           QStringLiteral("Access Denied:"));
    ++m_failed;
    return m_failed >= MaxAttempts ? Outcome::Ended : Outcome::Denied;
}

bool LoginSession::check(const QString& userId, const QString& password)
{
    // Where the store keeps the logins (the shop's server), the person logs on
    // as his own login, which the server checks the password of: the data is
    // opened again as that login. Nothing open yet is a workstation of the
    // server that keeps no secret of the shop's: the logon opens its data
    // (clsData::logOnAs, which raises where no server is chosen).
    const bool serverLogins = [this] {
        const auto opened = m_data.dbSystem();
        return !opened || opened->hasFeature(dao::store::Feature::KeepsLogins);
    }();
    if (serverLogins && !m_data.logOnAs(userId, password)) { return false; }
    const auto system = m_data.dbSystem();
    const auto data = m_data.dbData();
    if (!system || !data) { raiseNoDatabase(); }
    const qint16 location = qint16(m_data.LocationNum());

    // The user by ID and location, the values bound; the password is checked
    // here against the stored hash, never in SQL.
    QVariantMap params = locationParam(location);
    params.insert(QStringLiteral("user"), userId);
    auto user = system->OpenRecordset(
        QStringLiteral("SELECT * FROM [Users] WHERE [UserID] = :user AND [LocationNum] = :location"),
        dao::dbOpenSnapshot, 0, params);
    if (user->EOF_()) {
        user->Close();
        passwordHash::verifyNothing(password);
        return false;
    }
    if (schema::keepsPasswordHashes(*system) && !passwordHash::verify(text(*user, "Password"), password)) {
        user->Close();
        return false;
    }

    // Everything the login reads is read before anything is written or set, so
    // a failing read leaves no access-log row and no half-filled user state.
    const QString userID = text(*user, "UserID");
    UserRights rights;
    rights.sales = flag(*user, "modSales");
    rights.inventory = flag(*user, "modInventory");
    rights.commissions = flag(*user, "modCommissions");
    rights.reporting = flag(*user, "modReporting");
    rights.utilities = flag(*user, "modUtilities");
    rights.systemAccess = flag(*user, "modSystemAccess");
    rights.deleteAuthority = flag(*user, "modDeleteAuthority");
    rights.incomePayout = flag(*user, "modIncomePayout");
    user->Close();

    QString areaCode;
    QString stateCode;
    QString zipCode;
    auto defaults = system->OpenRecordset(
        QStringLiteral("SELECT AreaCode, StateCode, ZipCode FROM [Defaults] WHERE [DefaultModule] = :location"),
        dao::dbOpenSnapshot, 0, locationParam(location));
    if (!defaults->EOF_()) {
        areaCode = text(*defaults, "AreaCode");
        stateCode = text(*defaults, "StateCode");
        zipCode = text(*defaults, "ZipCode");
    }
    defaults->Close();

    bool integratedReports = false;
    if (rights.systemAccess) {
        auto company = system->OpenRecordset(
            QStringLiteral("SELECT UseIntegratedCrystalReports FROM [Company_Info] WHERE RecordNum = :location"),
            dao::dbOpenSnapshot, 0, locationParam(location));
        integratedReports = !company->EOF_() && flag(*company, "UseIntegratedCrystalReports");
        company->Close();
    }

    const QString osUser = GetLoginUserName();
    const QString workstation = GetWorkstationName();

    // The session number and its row are one write: a failed insert gives the
    // number back.
    qint32 session = 0;
    {
        dao::Transaction transaction(*data);
        session = qint32(GetNextID(*data, QStringLiteral("tblUniqueID"), QStringLiteral("SessionNum")));
        data->Execute(QStringLiteral("INSERT INTO [tblLoginLog] ([SessionNum],[UserName],[InTime],[OSUserName],"
                                     "[WorkstationName],[LocationNum]) VALUES (")
                          + QString::number(session) + QLatin1Char(',') + SQLText(userID) + QLatin1Char(',')
                          + SQLDate(DateText::now()) + QLatin1Char(',') + SQLText(osUser) + QLatin1Char(',')
                          + SQLText(workstation) + QLatin1Char(',') + QString::number(location) + QLatin1Char(')'),
                      dao::dbFailOnError | dao::dbSeeChanges);
        transaction.commit();
    }

    gsUserID = userID;
    gUserRights = rights;
    gbIncomePayout = rights.incomePayout;
    gbDeleteAuthority = rights.deleteAuthority;
    glSessionNum = session;
    gsDefaultAreaCode = areaCode;
    gsDefaultStateCode = stateCode;
    gsDefaultZipCode = zipCode;
    m_policy.emplace(rights, qint16(m_data.AccountingSystem()), integratedReports);
    return true;
}

namespace users {

namespace {

std::optional<QString>& keptFirstUserPassword()
{
    static std::optional<QString> kept;
    return kept;
}

} // namespace

void keepFirstUserPassword(const QString& password)
{
    keptFirstUserPassword() = password;
}

std::optional<QString> takeFirstUserPassword()
{
    return std::exchange(keptFirstUserPassword(), std::nullopt);
}

QString firstUserID()
{
    return QStringLiteral("MANAGER");
}

bool locationHasUsers(dao::Database& system, qint16 locationNum)
{
    auto rs = system.OpenRecordset(QStringLiteral("SELECT [UserID] FROM [Users] WHERE [LocationNum] = :location"),
                                   dao::dbOpenSnapshot, 0, locationParam(locationNum));
    const bool any = !rs->EOF_();
    rs->Close();
    return any;
}

void createFirstUser(dao::Database& system, qint16 locationNum, const QString& password)
{
    const QString hashed = schema::keepsPasswordHashes(system) ? passwordHash::hash(password) : QString();
    dao::Transaction transaction(system);
    auto rs = system.OpenRecordset(QStringLiteral("Users"), dao::dbOpenDynaset);
    rs->AddNew();
    rs->Fields(QStringLiteral("LocationNum")).setValue(qint32(locationNum));
    rs->Fields(QStringLiteral("UserID")).setValue(firstUserID());
    if (!hashed.isEmpty()) { rs->Fields(QStringLiteral("Password")).setValue(hashed); }
    // Every right the program grants; the workgroup account is a matter of
    // the user maintenance, which makes one when it is asked for.
    for (const char* right : {"modSales", "modInventory", "modCommissions", "modReporting", "modUtilities",
                              "modSystemAccess", "modUserSetup", "modDeleteAuthority", "modIncomePayout",
                              "modCanChangeLocations"}) {
        rs->Fields(QLatin1String(right)).setValue(-1);
    }
    rs->Fields(QStringLiteral("modAccessviaAccess")).setValue(0);
    rs->Update();
    rs->Close();
    schema::userLoginChanged(system, firstUserID(), password);
    transaction.commit();
}

} // namespace users
