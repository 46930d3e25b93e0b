#pragma once
// The key of a replicated table: the fields that select one row of it at the
// master and at a store, LocationNum first. A table outside the list has no
// key and is not replicated record by record.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <functional>

namespace replication {

struct KeyField {
    QString name;
    bool quoted = false; // a text field, written between single quotes
};

// The key fields after LocationNum; empty for a table without key criteria.
// The table name is compared exactly, letter case included.
QList<KeyField> keyFieldsOf(const QString& tableName);

// The criteria as text with the row's values written as literals
// ("LocationNum = 2 AND CustNum = 15"); empty for a table without key.
QString BuildKeyCriteria(const QString& tableName, const std::function<QVariant(const QString&)>& valueOf);

// The same criteria with the values bound: the condition uses parameters
// :k0, :k1, ... that `values` receives.
QString boundKeyCriteria(const QString& tableName, const std::function<QVariant(const QString&)>& valueOf,
                         QVariantMap& values);

} // namespace replication
