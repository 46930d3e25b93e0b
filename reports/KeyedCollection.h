#pragma once
// The keyed collections of the printed reports: items in the order they were
// added, each stored under a key of one or more parts (a column's name; a
// line's serial and card numbers; a cell's column and row), compared without
// regard to letter case. Two items collide only when every part matches, so
// "12" + "345" and "123" + "45" are two keys. A key can also be given as one
// text, the parts written one after the other: it finds the first item whose
// parts read so.

#include "platform/runtime/AppError.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <memory>
#include <vector>

namespace reports {

// The collection's errors, with the runtime's numbers.
namespace CollectionError {
constexpr long KeyExists = 457;
constexpr long NoSuchKey = RuntimeError::InvalidProcedureCall;
}
[[noreturn]] void raiseCollectionError(long number);
// Shows the box of a collection error as the reports show it: the error's number alone.
void showCollectionError(const AppError& error);
// A key given as any value: its text (a number as its digits).
QString keyText(const QVariant& key);

template <class T>
class KeyedCollection {
public:
    using Ptr = std::shared_ptr<T>;

    // Adds the item under its key; raises 457 when the key is taken.
    void add(const QStringList& parts, Ptr item)
    {
        const QString key = partsKey(parts);
        if (m_byParts.contains(key)) { raiseCollectionError(CollectionError::KeyExists); }
        m_byParts.insert(key, static_cast<int>(m_items.size()));
        const QString text = textKey(parts.join(QString()));
        if (!m_byText.contains(text)) { m_byText.insert(text, static_cast<int>(m_items.size())); }
        m_items.push_back({parts, std::move(item)});
    }

    // As add, but a key that is taken shows the error's number in a message
    // box and adds nothing; the item added, or nothing.
    Ptr addOrShow(const QStringList& parts, Ptr item)
    {
        try {
            add(parts, item);
        } catch (const AppError& error) {
            showCollectionError(error);
            return nullptr;
        }
        return item;
    }

    // The members the report classes offer over a key of any value: the
    // item (5 when there is none), whether there is one (never raises), and
    // its removal (5 when there is none).
    Ptr itemOf(const QVariant& key) const { return item(keyText(key)); }
    bool keyExists(const QVariant& key) const
    {
        try {
            return findText(keyText(key)) != nullptr;
        } catch (const std::exception&) {
            // A key that has no text names no item.
            return false;
        }
    }
    void removeKey(const QVariant& key) { remove(keyText(key)); }

    int count() const { return static_cast<int>(m_items.size()); }
    bool empty() const { return m_items.empty(); }
    void clear()
    {
        m_items.clear();
        m_byParts.clear();
        m_byText.clear();
    }

    // The item of a key given by its parts, or nothing.
    Ptr find(const QStringList& parts) const
    {
        const auto found = m_byParts.constFind(partsKey(parts));
        return found == m_byParts.constEnd() ? nullptr : m_items[static_cast<std::size_t>(*found)].item;
    }
    // The first item whose key reads as the text, or nothing.
    Ptr findText(const QString& text) const
    {
        const auto found = m_byText.constFind(textKey(text));
        return found == m_byText.constEnd() ? nullptr : m_items[static_cast<std::size_t>(*found)].item;
    }
    // As findText; raises 5 when there is none.
    Ptr item(const QString& text) const
    {
        Ptr found = findText(text);
        if (!found) { raiseCollectionError(CollectionError::NoSuchKey); }
        return found;
    }
    // Removes the first item whose key reads as the text; raises 5 when there is none.
    void remove(const QString& text)
    {
        const auto found = m_byText.constFind(textKey(text));
        if (found == m_byText.constEnd()) { raiseCollectionError(CollectionError::NoSuchKey); }
        m_items.erase(m_items.begin() + *found);
        reindex();
    }

    // The items in the order they were added.
    std::vector<Ptr> items() const
    {
        std::vector<Ptr> all;
        all.reserve(m_items.size());
        for (const Entry& entry : m_items) { all.push_back(entry.item); }
        return all;
    }

private:
    struct Entry {
        QStringList parts;
        Ptr item;
    };

    static QString textKey(const QString& text) { return text.toCaseFolded(); }
    static QString partsKey(const QStringList& parts)
    {
        QString key;
        for (const QString& part : parts) {
            key += QString::number(part.size()) + QLatin1Char(':') + part.toCaseFolded();
        }
        return key;
    }
    void reindex()
    {
        m_byParts.clear();
        m_byText.clear();
        for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
            const QStringList& parts = m_items[static_cast<std::size_t>(i)].parts;
            m_byParts.insert(partsKey(parts), i);
            const QString text = textKey(parts.join(QString()));
            if (!m_byText.contains(text)) { m_byText.insert(text, i); }
        }
    }

    std::vector<Entry> m_items;
    QHash<QString, int> m_byParts;
    QHash<QString, int> m_byText;
};

} // namespace reports
