#pragma once
// A counter that new records are numbered from, drawn by Database::DrawNumbers
// under the store's own lock, so that two workstations drawing at once never
// get the same number.

#include <QtCore/QString>
#include <QtCore/QVariant>

namespace dao {

struct Counter {
    QString table;
    // The whole-number column that holds the last number drawn.
    QString column;
    // The counter's row: where `keyColumn` holds `key`. Without a key column
    // the counter is the greatest value `column` holds in the table (the
    // numbers after it are drawn; nothing is written).
    QString keyColumn;
    QVariant key;
    // A counter that holds Null counts on from 0 (else drawing raises 3021).
    bool nullCountsAsZero = false;

    // The counter of the row of `table` whose `keyColumn` is `key`.
    static Counter row(QString table, QString column, QString keyColumn, QVariant key)
    {
        return Counter{std::move(table), std::move(column), std::move(keyColumn), std::move(key), false};
    }
    // The greatest value of `column` in `table`.
    static Counter greatest(QString table, QString column)
    {
        return Counter{std::move(table), std::move(column), QString(), QVariant(), true};
    }
};

} // namespace dao
