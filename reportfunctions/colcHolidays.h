#pragma once
// The holiday list of the working-day functions: holidays kept under the
// text of their date, looked up by that text.

#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <vector>

class clsHoliday {
public:
    QDate Holiday() const { return m_holiday; }
    void setHoliday(const QDate& dHoliday) { m_holiday = dHoliday; }

private:
    QDate m_holiday;
};

class colcHolidays {
public:
    // The key of a date or value: the date as the runtime writes it
    // ("12/25/2004"), or the text of any other value.
    static QString keyOf(const QVariant& value);

    // Adds a holiday under its date's key and returns it. A key already in
    // the list shows a box with the error number alone and adds nothing.
    clsHoliday* Add(const QDate& dHoliday);
    long Count() const { return static_cast<long>(m_items.size()); }
    void Clear();
    // The holiday of a key; raises 5 when there is none.
    const clsHoliday& Item(const QVariant& vKey) const;
    // The holidays in the order they were added.
    const std::vector<clsHoliday>& NewEnum() const { return m_items; }
    bool KeyExists(const QVariant& vKey) const { return m_keys.contains(keyOf(vKey)); }
    // Removes the holiday of a key; raises 5 when there is none.
    void Delete(const QVariant& index);

    bool contains(const QDate& date) const { return m_keys.contains(keyOf(date)); }

private:
    std::vector<clsHoliday> m_items;
    QHash<QString, std::size_t> m_keys;
};
