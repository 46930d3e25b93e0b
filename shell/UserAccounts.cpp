#include "shell/UserAccounts.h"

#include "core/clsData.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/dao/Workspace.h"
#include "platform/dao/postgres/ServerRoles.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/VbValue.h"
#include "schema/ShopGrants.h"
#include "shell/PasswordHash.h"

namespace users {

namespace {

// Field names as the maps of this file hold them: in upper case.
const QString AccessField = QStringLiteral("MODACCESSVIAACCESS");
const QString UserSetupField = QStringLiteral("MODUSERSETUP");
const QString LocationField = QStringLiteral("LOCATIONNUM");
const QString UserIDField = QStringLiteral("USERID");
const QString PasswordField = QStringLiteral("PASSWORD");
const QString AccessDenied = QStringLiteral("Access Denied:");

// The engine's refusal of a Null in a key field.
constexpr long NullInKey = 3058;

const QString RowSql = QStringLiteral("SELECT * FROM [Users] WHERE [LocationNum] = :location AND [UserID] = :user");

QVariantMap keyParams(const UserKey& key)
{
    return {{QStringLiteral("location"), qint32(key.locationNum)}, {QStringLiteral("user"), key.userID}};
}

bool isNull(const QVariant& value)
{
    return !value.isValid() || vb::IsNull(value);
}

bool flag(const QVariant& value)
{
    return !isNull(value) && vb::CBool(value);
}

Refusal refusal(const char* message, const QString& title = AccessDenied)
{
    return {QString::fromLatin1(message), title};
}

[[noreturn]] void raiseNoWorkspace()
{
    raiseRuntimeError(RuntimeError::ObjectNotSet, QStringLiteral("Quenzar"));
}

bool contains(const QStringList& list, const QString& name)
{
    return list.contains(name, Qt::CaseInsensitive);
}

QVariantMap upperCaseNames(const QVariantMap& fields)
{
    QVariantMap upper;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) { upper.insert(it.key().toUpper(), it.value()); }
    return upper;
}

} // namespace

bool sameKey(const UserKey& a, const UserKey& b)
{
    return a.locationNum == b.locationNum && a.userID.compare(b.userID, Qt::CaseInsensitive) == 0;
}

bool isSystemAccount(const QString& userID)
{
    return userID.compare(QLatin1String("MANAGER"), Qt::CaseInsensitive) == 0;
}

const QStringList& nameFields()
{
    static const QStringList names{QStringLiteral("LastName"), QStringLiteral("FirstName")};
    return names;
}

const QStringList& rightFields()
{
    static const QStringList rights{
        QStringLiteral("modCanChangeLocations"), QStringLiteral("modAccessviaAccess"), QStringLiteral("modSystemAccess"),
        QStringLiteral("modDeleteAuthority"),    QStringLiteral("modIncomePayout"),    QStringLiteral("modUserSetup"),
        QStringLiteral("modUtilities"),          QStringLiteral("modReporting"),       QStringLiteral("modCommissions"),
        QStringLiteral("modInventory"),          QStringLiteral("modSales")};
    return rights;
}

const QStringList& printerFields()
{
    static const QStringList printers{
        QStringLiteral("DefaultPrinterActive"), QStringLiteral("ReportPrinterName"), QStringLiteral("ReportPrinterDriver"),
        QStringLiteral("ReportPrinterPort"),    QStringLiteral("LabelPrinterActive"), QStringLiteral("LabelPrinterName"),
        QStringLiteral("LabelPrinterDriver"),   QStringLiteral("LabelPrinterPort")};
    return printers;
}

UserAccounts::UserAccounts(dao::Database& system, clsData& data) : m_system(system), m_data(data) {}

std::optional<QVariantMap> UserAccounts::read(const UserKey& key) const
{
    auto rs = m_system.OpenRecordset(RowSql, dao::dbOpenSnapshot, 0, keyParams(key));
    if (rs->EOF_()) {
        rs->Close();
        return std::nullopt;
    }
    QVariantMap fields;
    for (int i = 0; i < rs->FieldCount(); ++i) {
        dao::Field& field = rs->Fields(i);
        const QString name = field.Name().toUpper();
        if (name == PasswordField) { continue; }
        const QVariant value = field.Value();
        fields.insert(name, value.isValid() ? value : QVariant());
    }
    rs->Close();
    return fields;
}

QHash<QString, UserAccounts::FieldShape> UserAccounts::fieldShapes() const
{
    auto rs = m_system.OpenRecordset(RowSql, dao::dbOpenSnapshot, 0, keyParams(UserKey{}));
    QHash<QString, FieldShape> shapes;
    for (int i = 0; i < rs->FieldCount(); ++i) {
        dao::Field& field = rs->Fields(i);
        shapes.insert(field.Name().toUpper(), FieldShape{field.Type(), field.Size()});
    }
    rs->Close();
    return shapes;
}

bool UserAccounts::holdsUserSetup(const UserKey& key) const
{
    const std::optional<QVariantMap> row = read(key);
    return row && flag(row->value(UserSetupField));
}

std::optional<Refusal> UserAccounts::validate(const UserSave& request)
{
    const QVariantMap fields = upperCaseNames(request.fields);
    const UserSave& save = request;
    const QString userID = save.adding ? fields.value(UserIDField).toString() : save.row.userID;
    if (userID.trimmed().isEmpty()) { return Refusal{QStringLiteral("User ID is required!"), QStringLiteral("User ID:")}; }
    // Editing, a name the editor may not change is not his to supply.
    const auto nameMissing = [&](const char* name) {
        const QString field = QLatin1String(name);
        return (save.adding || fields.contains(field)) && fields.value(field).toString().trimmed().isEmpty();
    };
    if (nameMissing("LASTNAME")) { return Refusal{QStringLiteral("Last Name is required!"), QStringLiteral("Last Name:")}; }
    if (nameMissing("FIRSTNAME")) {
        return Refusal{QStringLiteral("First name is required!"), QStringLiteral("First Name:")};
    }
    // Editing, two blank boxes keep the stored password.
    const bool keepsPassword = !save.adding && save.password.isEmpty() && save.verify.isEmpty();
    if (!keepsPassword && save.password.trimmed().isEmpty()) {
        return Refusal{QStringLiteral("Password is required!"), QStringLiteral("Password:")};
    }
    if (save.password != save.verify) {
        return Refusal{QStringLiteral("The Passwords do not Match!"), QStringLiteral("Password:")};
    }
    return std::nullopt;
}

std::optional<Refusal> UserAccounts::checkRights(UserSave& save, const Editor& editor,
                                                const std::optional<QVariantMap>& stored) const
{
    if (!editor.userSetup) {
        if (save.adding || !sameKey(save.row, editor.self)) {
            return refusal("Only a user with User Setup may add or change other users.");
        }
        // His own row: password, location and printers.
        for (auto it = save.fields.begin(); it != save.fields.end();) {
            const bool allowed = it.key() == LocationField || contains(printerFields(), it.key());
            it = allowed ? std::next(it) : save.fields.erase(it);
        }
    }
    if (!save.adding) {
        // The row's user ID is its key and stays.
        save.fields.remove(UserIDField);
        if (isSystemAccount(save.row.userID)) {
            for (const QString& name : nameFields()) { save.fields.remove(name.toUpper()); }
        }
        if (stored && flag(stored->value(UserSetupField)) && lastUserSetupAt(save.row)) {
            const QVariant location = save.fields.value(LocationField, save.row.locationNum);
            const bool keepsRight = !save.fields.contains(UserSetupField) || flag(save.fields.value(UserSetupField));
            const bool staysHere = !isNull(location) && vb::CInt(location) == save.row.locationNum;
            if (!keepsRight || !staysHere) {
                return refusal("This is the last user with User Setup at this location; the right cannot be taken away.");
            }
        }
    }
    return std::nullopt;
}

bool UserAccounts::lastUserSetupAt(const UserKey& key) const
{
    auto rs = m_system.OpenRecordset(
        QStringLiteral("SELECT Count(*) FROM [Users] WHERE [LocationNum] = :location AND [modUserSetup] <> 0 "
                       "AND NOT ([UserID] = :user)"),
        dao::dbOpenSnapshot, 0, keyParams(key));
    const bool others = vb::CLng(rs->Fields(0).Value()) > 0;
    rs->Close();
    return !others;
}

bool UserAccounts::accountAskedFor(const QString& userID) const
{
    auto rs = m_system.OpenRecordset(
        QStringLiteral("SELECT Count(*) FROM [Users] WHERE [UserID] = :user AND [modAccessviaAccess] <> 0"),
        dao::dbOpenSnapshot, 0, {{QStringLiteral("user"), userID}});
    const bool asked = vb::CLng(rs->Fields(0).Value()) > 0;
    rs->Close();
    return asked;
}

bool UserAccounts::keepsAccount(const QString& userID) const
{
    const auto ws = m_data.wsKVR();
    if (!ws) { raiseNoWorkspace(); }
    if (userID.compare(m_data.DBUserID(), Qt::CaseInsensitive) == 0) { return false; }
    const QString group = clsData::SysUsersGroup();
    return ws->Users().contains(userID) && ws->Groups().contains(group)
        && ws->Groups().Item(group).Users().contains(userID);
}

UserKey UserAccounts::writeRow(const UserSave& save)
{
    UserKey key = save.row;
    if (save.adding) { key.userID = save.fields.value(UserIDField).toString(); }
    const QVariant location = save.fields.value(LocationField, save.row.locationNum);
    if (isNull(location)) {
        dao::raiseWith(NullInKey, QStringLiteral("Index or primary key cannot contain a Null value."));
    }
    auto rs = m_system.OpenRecordset(RowSql, dao::dbOpenDynaset, 0, keyParams(save.row));
    if (save.adding) {
        rs->AddNew();
        rs->Fields(UserIDField).setValue(key.userID);
    } else {
        if (rs->EOF_()) { dao::raise(dao::Err::RecordDeleted); }
        rs->Edit();
    }
    for (auto it = save.fields.cbegin(); it != save.fields.cend(); ++it) {
        // A greyed box leaves its field as stored.
        if (it.key() == AccessField && isNull(it.value())) { continue; }
        if (it.key() == UserIDField) { continue; }
        rs->Fields(it.key()).setValue(it.value());
    }
    if (!save.password.isEmpty() && schema::keepsPasswordHashes(m_system)) {
        rs->Fields(PasswordField).setValue(passwordHash::hash(save.password));
    }
    rs->Update();
    rs->Close();
    key.locationNum = qint16(vb::CInt(location));
    return key;
}

UserAccounts::Outcome UserAccounts::save(const UserSave& request, const Editor& editor)
{
    UserSave save = request;
    save.fields = upperCaseNames(request.fields);
    std::optional<QVariantMap> stored;
    if (!save.adding) {
        stored = read(save.row);
        if (!stored) { dao::raise(dao::Err::RecordDeleted); }
    }
    if (auto refused = checkRights(save, editor, stored)) { return {refused, {}}; }
    if (auto refused = validate(save)) { return {refused, {}}; }

    const QString userID = save.adding ? save.fields.value(UserIDField).toString() : save.row.userID;
    // The box as saved: ticked, cleared, or neither (greyed, or not the
    // editor's to change).
    std::optional<bool> wantsAccount;
    if (save.fields.contains(AccessField) && !isNull(save.fields.value(AccessField))) {
        wantsAccount = flag(save.fields.value(AccessField));
    }
    const bool hadAccount = stored && flag(stored->value(AccessField));
    const auto ws = m_data.wsKVR();
    if (!ws) { raiseNoWorkspace(); }
    // A new account needs the password in the clear, which only typing gives.
    if (wantsAccount.value_or(false) && save.password.isEmpty() && !ws->Users().contains(userID)) {
        return {Refusal{QStringLiteral("Password is required!"), QStringLiteral("Password:")}, {}};
    }

    dao::Transaction transaction(m_system);
    const UserKey written = writeRow(save);
    bool created = false;
    if (wantsAccount.value_or(false)) {
        created = m_data.sCreateUser(userID, userID, save.password);
        if (!created && !save.password.isEmpty() && keepsAccount(userID)) {
            ws->Users().setPassword(userID, save.password);
        }
    } else if (wantsAccount.has_value()) {
        if (!accountAskedFor(userID) && keepsAccount(userID)) { m_data.sDeteleUser(userID); }
    } else if (hadAccount && !save.password.isEmpty() && keepsAccount(userID)) {
        ws->Users().setPassword(userID, save.password);
    }
    // The user's login on the shop's server changes with the row.
    schema::userLoginChanged(m_system, userID, save.password);
    try {
        transaction.commit();
    } catch (...) {
        if (created) {
            try {
                m_data.sDeteleUser(userID);
            } catch (const AppError&) {
                // The failed commit is the error to report.
            }
        }
        throw;
    }
    return {std::nullopt, written};
}

std::optional<Refusal> UserAccounts::deleteRefusal(const UserKey& key) const
{
    if (isSystemAccount(key.userID)) { return refusal("This is a System Account, Your cannot delete Manager!"); }
    if (holdsUserSetup(key) && lastUserSetupAt(key)) {
        return refusal("This is the last user with User Setup at this location; the user cannot be deleted.");
    }
    return std::nullopt;
}

QStringList UserAccounts::loggedInAt(const UserKey& key) const
{
    if (schema::keepsPasswordHashes(m_system)) { return {}; }
    // The login stays while another row of the user ID does.
    auto rs = m_system.OpenRecordset(
        QStringLiteral("SELECT Count(*) FROM [Users] WHERE [UserID] = :user AND NOT ([LocationNum] = :location)"),
        dao::dbOpenSnapshot, 0, keyParams(key));
    const bool others = vb::CLng(rs->Fields(0).Value()) > 0;
    rs->Close();
    return others ? QStringList() : dao::server::loginSessions(m_system, key.userID);
}

std::optional<Refusal> UserAccounts::remove(const UserKey& key)
{
    if (auto refused = deleteRefusal(key)) { return refused; }
    dao::Transaction transaction(m_system);
    auto rs = m_system.OpenRecordset(RowSql, dao::dbOpenDynaset, 0, keyParams(key));
    if (rs->EOF_()) { dao::raise(dao::Err::RecordDeleted); }
    rs->Delete();
    rs->Close();
    if (!accountAskedFor(key.userID) && keepsAccount(key.userID)) { m_data.sDeteleUser(key.userID); }
    schema::userLoginChanged(m_system, key.userID);
    transaction.commit();
    return std::nullopt;
}

} // namespace users
