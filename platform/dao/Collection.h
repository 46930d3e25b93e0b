#pragma once
// The one shape of every keyed collection of the engine's schema objects
// (table definitions, fields, indexes, relations, query definitions,
// properties): Count, an item by position or by name, and iteration. Names are
// matched without regard to letter case, as the engine matched them; a missing
// item raises the engine's "not found" error, which is what a probe such as
// ItemExists relies on.

#include <QtCore/QString>
#include <optional>
#include <vector>

namespace dao {

namespace detail {
[[noreturn]] void raiseNotFound(long number);
}

template <class T>
class Collection {
public:
    using const_iterator = typename std::vector<T>::const_iterator;

    virtual ~Collection() = default;

    int Count() const { return static_cast<int>(items().size()); }

    // The item at a 0-based position; 3265 (or the collection's own error) when out of range.
    T Item(int index) const
    {
        const auto& list = items();
        if (index < 0 || index >= static_cast<int>(list.size())) { detail::raiseNotFound(notFoundError()); }
        return list[static_cast<std::size_t>(index)];
    }

    // The item of that name, any letter case; 3265 (3270 for properties) when missing.
    T Item(const QString& name) const
    {
        if (auto found = find(name)) { return *found; }
        detail::raiseNotFound(notFoundError());
    }

    T operator()(const QString& name) const { return Item(name); }
    T operator()(int index) const { return Item(index); }

    // The item of that name, or nothing; never raises.
    std::optional<T> find(const QString& name) const
    {
        if (auto found = findLoaded(name)) { return found; }
        if (retryAfterReload()) { return findLoaded(name); }
        return std::nullopt;
    }

    bool Contains(const QString& name) const { return find(name).has_value(); }

    const_iterator begin() const { return items().begin(); }
    const_iterator end() const { return items().end(); }

protected:
    // The current items, read from the database on first use.
    virtual const std::vector<T>& items() const = 0;
    virtual long notFoundError() const { return 3265; }
    // Called when a name is missing: a collection that can read itself again
    // from the database does so (objects created by SQL since the last read)
    // and returns true.
    virtual bool retryAfterReload() const { return false; }

private:
    std::optional<T> findLoaded(const QString& name) const
    {
        for (const T& item : items()) {
            if (item.Name().compare(name, Qt::CaseInsensitive) == 0) { return item; }
        }
        return std::nullopt;
    }
};

} // namespace dao
