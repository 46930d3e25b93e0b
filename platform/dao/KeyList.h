#pragma once
// The keys of many rows bound as one value of a statement. A row of columns
// compared with one parameter holding a key list,
//
//     UPDATE [tblOrderHeader] SET ... WHERE ([LocationNum], [CustNum], [OrderNum]) IN (:orders)
//
// is true for the rows whose columns equal one of its keys: one statement
// for any number of rows, each found through the index of those columns,
// instead of a condition of one term per key that every row found is checked
// against. The dialect gives the form to each store; the list is bound as its
// text (a JSON array of arrays of whole numbers), the same for both.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <initializer_list>

namespace dao {

class KeyList {
public:
    // Keys of `width` whole numbers each, in the order of the row's columns
    // (as many as the row compared with it has: a part past the key's end
    // is Null there and matches no row).
    explicit KeyList(int width = 1) : m_width(width) {}
    int width() const { return m_width; }
    qsizetype size() const { return m_width > 0 ? m_values.size() / m_width : 0; }
    bool isEmpty() const { return m_values.isEmpty(); }
    void reserve(qsizetype keys) { m_values.reserve(keys * m_width); }
    // One key; it must have `width` parts.
    void append(std::initializer_list<qint64> key);
    // The bound text: [[2,1,10],[2,4,11]].
    QByteArray text() const;
    friend bool operator==(const KeyList&, const KeyList&) = default;

private:
    int m_width = 1;
    QList<qint64> m_values;
};

} // namespace dao

Q_DECLARE_METATYPE(dao::KeyList)
