#pragma once
// The change snapshot of an entry window: the values of its bound value
// controls (grid combo, date combo, numeric edit) as they were right after the
// window showed its row. The other bound controls keep their own DataChanged
// flag (core/controls/DataChangedTracker.h).

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <memory>

// One remembered control value.
class clsDataChanged {
public:
    QString ControlName() const { return m_name; }
    void setControlName(const QString& sControlName) { m_name = sControlName; }
    QVariant ControlValue() const { return m_value; }
    void setControlValue(const QVariant& value) { m_value = value; }

private:
    QString m_name;
    QVariant m_value;
};

// The remembered values keyed by control name (any case), in the order of adding.
class colcDataChanged {
public:
    // Adds an entry and answers it. A name that is there already shows the
    // collection's error number in a box, adds nothing and answers nullptr.
    clsDataChanged* Add(const QString& sControlName, const QVariant& value);
    qint32 Count() const { return static_cast<qint32>(m_items.size()); }
    void Clear()
    {
        m_items.clear();
        m_index.clear();
    }
    // Raises AppError 5 when there is no entry of that key.
    clsDataChanged& Item(const QVariant& vKey);
    bool KeyExists(const QVariant& vKey) const;
    // Raises AppError 5 when there is no entry of that key.
    void Delete(const QVariant& vKey);

    // The entries in the order of adding.
    using const_iterator = QList<std::shared_ptr<clsDataChanged>>::const_iterator;
    const_iterator begin() const { return m_items.cbegin(); }
    const_iterator end() const { return m_items.cend(); }

    // The collection's errors: a key added twice, a key it does not hold.
    static constexpr long DuplicateKeyError = 457;
    static constexpr long NoSuchKeyError = 5;

private:
    qsizetype indexOf(const QString& key) const;
    QList<std::shared_ptr<clsDataChanged>> m_items;
    // The place of each entry by its name case-folded: a window's snapshot
    // adds its value controls one by one, each asking for its name first.
    QHash<QString, qsizetype> m_index;
};

// Whether a control's value differs from the remembered one: numbers compared
// as numbers, texts as texts (case counts), dates as dates; Null on either side
// is no difference.
bool snapshotValueDiffers(const QVariant& remembered, const QVariant& current);
