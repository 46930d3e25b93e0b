#pragma once
// The organisation row (`Company_Info`) and the settings row (`DEFAULTS`) of
// one location, joined into one row as the organisation window edits them.
// Both tables have a `ZipCode`: the joined row names the organisation's
// `CompanyZipCode` and the location's default `DefaultZipCode`; every other
// field has one name in one table.
//
// Writing puts the changed fields into their own tables, both rows in one
// transaction; a row that is missing is added with the location's key.

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <optional>

namespace dao {
class Database;
}

namespace organisation {

class OrganisationRow {
public:
    // Reads the location's rows. The fields are known even when a row is
    // missing; then found() is false and every value is Null.
    static OrganisationRow read(dao::Database& system, qint16 location);

    qint16 location() const { return m_location; }
    bool found() const { return m_found; }
    // Field names compare without regard to case.
    bool has(const QString& field) const;
    QVariant value(const QString& field) const;
    // The engine's type code and size of the field; 0 when there is none.
    int type(const QString& field) const;
    int size(const QString& field) const;
    // Raises 3265 for a field the row does not have.
    void setValue(const QString& field, const QVariant& value);

    // Writes the values set since the read (or the last write) into both rows
    // in one transaction. Errors are raised, with nothing written.
    void write(dao::Database& system);

private:
    struct Field {
        QString table;   // empty: not written (a key, the ambiguous `ZipCode`)
        QString column;
        int type = 0;
        int size = 0;
        QVariant value;
        bool changed = false;
    };
    void writeTable(dao::Database& system, const QString& table, const QString& key);

    qint16 m_location = 0;
    bool m_found = false;
    QHash<QString, Field> m_fields;  // by name in upper case
};

// The location's accounting system (`DEFAULTS.AccountingSystem`, Null read as
// 0), or nothing when the location has no `DEFAULTS` row.
std::optional<int> accountingSystem(dao::Database& system, qint16 location);

// The session's default area code, state and zip code take the row's values.
void takeSessionDefaults(const OrganisationRow& row);

} // namespace organisation
