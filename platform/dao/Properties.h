#pragma once
// Extensible properties of the database, table definitions, field definitions,
// indexes and query definitions. Built-in properties (Name, Type, Size,
// Required, ...) are readable and, where the object allows, settable through
// the collection too; user-defined ones (Format, Caption, Description, ...) are
// created with CreateProperty, appended, and kept in the database's metadata.

#include "platform/dao/Collection.h"

#include <QtCore/QVariant>
#include <memory>

namespace dao {

struct PropertyData;
struct PropertyHost;

class Property {
public:
    Property() = default;

    QString Name() const;
    int Type() const;
    QVariant Value() const;
    // Built-in properties change their object (and may raise what the object's
    // setter raises); user-defined ones are written to the metadata at once when
    // appended to a stored object.
    void setValue(const QVariant& value);
    // True for the properties every object of its kind has (Name, Type, ...).
    bool isBuiltIn() const;
    bool isNull() const { return !d; }

    explicit Property(std::shared_ptr<PropertyData> data) : d(std::move(data)) {}
    const std::shared_ptr<PropertyData>& data() const { return d; }

private:
    std::shared_ptr<PropertyData> d;
};

class Properties : public Collection<Property> {
public:
    Properties() = default;
    explicit Properties(std::shared_ptr<PropertyHost> host) : m_host(std::move(host)) {}

    // Appends a property made by CreateProperty; 3367 when one of that name exists.
    void Append(const Property& property);
    // Removes a user-defined property; 3265 when missing, 3219 for a built-in one.
    void Delete(const QString& name);
    // Reads the user-defined properties from the metadata again.
    void Refresh();

protected:
    const std::vector<Property>& items() const override;
    long notFoundError() const override { return 3270; }

private:
    std::shared_ptr<PropertyHost> m_host;
    mutable std::vector<Property> m_items;
};

} // namespace dao
