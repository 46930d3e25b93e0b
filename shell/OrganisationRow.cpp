#include "shell/OrganisationRow.h"

#include "core/Globals.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QSet>

namespace organisation {

namespace {

const QString CompanyTable = QStringLiteral("Company_Info");
const QString CompanyKey = QStringLiteral("RecordNum");
const QString DefaultsTable = QStringLiteral("DEFAULTS");
const QString DefaultsKey = QStringLiteral("DefaultModule");
const QString ZipCode = QStringLiteral("ZIPCODE");

QVariantMap locationParam(qint16 location)
{
    return {{QStringLiteral("location"), qint32(location)}};
}

QString rowSql(const QString& table, const QString& key)
{
    return QStringLiteral("SELECT * FROM [") + table + QStringLiteral("] WHERE [") + key + QStringLiteral("] = :location");
}

QString text(const QVariant& value)
{
    return !value.isValid() || vb::IsNull(value) ? QString() : vb::CStr(value);
}

} // namespace

OrganisationRow OrganisationRow::read(dao::Database& system, qint16 location)
{
    OrganisationRow row;
    row.m_location = location;

    QSet<QString> companyColumns;
    {
        auto company = system.OpenRecordset(rowSql(CompanyTable, CompanyKey), dao::dbOpenSnapshot, 0,
                                            locationParam(location));
        for (int i = 0; i < company->FieldCount(); ++i) { companyColumns.insert(company->Fields(i).Name().toUpper()); }
        company->Close();
    }

    auto joined = system.OpenRecordset(
        QStringLiteral("SELECT Company_Info.*, Company_Info.ZipCode as CompanyZipCode, Defaults.*, "
                       "Defaults.ZipCode as DefaultZipCode FROM Company_Info INNER JOIN Defaults ON "
                       "Company_Info.RecordNum = Defaults.DefaultModule WHERE (((Company_Info.RecordNum)=")
            + QString::number(location) + QStringLiteral("));"),
        dao::dbOpenSnapshot);
    row.m_found = !joined->EOF_();
    for (int i = 0; i < joined->FieldCount(); ++i) {
        dao::Field& source = joined->Fields(i);
        const QString name = source.Name().toUpper();
        Field field;
        field.type = source.Type();
        field.size = source.Size();
        if (row.m_found) {
            const QVariant value = source.Value();
            field.value = value.isValid() ? value : QVariant();
        }
        if (name == QLatin1String("COMPANYZIPCODE")) {
            field.table = CompanyTable;
            field.column = QStringLiteral("ZipCode");
        } else if (name == QLatin1String("DEFAULTZIPCODE")) {
            field.table = DefaultsTable;
            field.column = QStringLiteral("ZipCode");
        } else if (name != ZipCode && name != CompanyKey.toUpper() && name != DefaultsKey.toUpper()) {
            field.table = companyColumns.contains(name) ? CompanyTable : DefaultsTable;
            field.column = source.Name();
        }
        if (!row.m_fields.contains(name)) { row.m_fields.insert(name, field); }
    }
    joined->Close();
    return row;
}

bool OrganisationRow::has(const QString& field) const
{
    return m_fields.contains(field.toUpper());
}

QVariant OrganisationRow::value(const QString& field) const
{
    return m_fields.value(field.toUpper()).value;
}

int OrganisationRow::type(const QString& field) const
{
    return m_fields.value(field.toUpper()).type;
}

int OrganisationRow::size(const QString& field) const
{
    return m_fields.value(field.toUpper()).size;
}

void OrganisationRow::setValue(const QString& field, const QVariant& value)
{
    const auto it = m_fields.find(field.toUpper());
    if (it == m_fields.end() || it->table.isEmpty()) { dao::raise(dao::Err::ItemNotFound); }
    it->value = value;
    it->changed = true;
}

void OrganisationRow::write(dao::Database& system)
{
    dao::Transaction transaction(system);
    writeTable(system, CompanyTable, CompanyKey);
    writeTable(system, DefaultsTable, DefaultsKey);
    transaction.commit();
    for (Field& field : m_fields) { field.changed = false; }
    m_found = true;
}

void OrganisationRow::writeTable(dao::Database& system, const QString& table, const QString& key)
{
    auto rs = system.OpenRecordset(rowSql(table, key), dao::dbOpenDynaset, 0, locationParam(m_location));
    if (rs->EOF_()) {
        rs->AddNew();
        rs->Fields(key).setValue(qint32(m_location));
    } else {
        rs->Edit();
    }
    for (const Field& field : std::as_const(m_fields)) {
        if (field.changed && field.table == table) { rs->Fields(field.column).setValue(field.value); }
    }
    rs->Update();
    rs->Close();
}

std::optional<int> accountingSystem(dao::Database& system, qint16 location)
{
    auto rs = system.OpenRecordset(QStringLiteral("SELECT AccountingSystem FROM [DEFAULTS] WHERE DefaultModule = :location"),
                                   dao::dbOpenSnapshot, 0, locationParam(location));
    std::optional<int> result;
    if (!rs->EOF_()) {
        const QVariant value = rs->Fields(0).Value();
        result = !value.isValid() || vb::IsNull(value) ? 0 : vb::CInt(value);
    }
    rs->Close();
    return result;
}

void takeSessionDefaults(const OrganisationRow& row)
{
    gsDefaultAreaCode = text(row.value(QStringLiteral("AreaCode")));
    gsDefaultStateCode = text(row.value(QStringLiteral("StateCode")));
    gsDefaultZipCode = text(row.value(QStringLiteral("DefaultZipCode")));
}

} // namespace organisation
