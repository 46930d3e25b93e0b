#include "core/ListingWindows.h"

namespace {

FilterStatusHandler& filterStatusHandler()
{
    static FilterStatusHandler handler;
    return handler;
}

RowCountHandler& rowCountHandler()
{
    static RowCountHandler handler;
    return handler;
}

} // namespace

ListingWindows::ListingWindows() = default;
ListingWindows::~ListingWindows() = default;

void ListingWindows::registerListing(const QString& name, QObject* window, ClearFilter clearFilter)
{
    m_listings.insert(name, Entry{window, std::move(clearFilter)});
    if (window) {
        connect(window, &QObject::destroyed, this, [this, name, window] {
            const auto it = m_listings.find(name);
            // The pointer is already cleared here, so an entry of another window
            // registered later under the same name still holds its own.
            if (it != m_listings.end() && (it->window == window || it->window.isNull())) { m_listings.erase(it); }
        });
    }
}

void ListingWindows::unregisterListing(const QString& name)
{
    m_listings.remove(name);
}

bool ListingWindows::isRegistered(const QString& name) const
{
    const auto it = m_listings.constFind(name);
    return it != m_listings.cend() && it->window && it->clearFilter;
}

bool ListingWindows::clearFilter(const QString& name)
{
    if (!isRegistered(name)) { return false; }
    // The listing's own clearFilter may close or re-register windows; call a copy.
    const ClearFilter clear = m_listings.value(name).clearFilter;
    clear();
    return true;
}

ListingWindows& listingWindows()
{
    static ListingWindows registry;
    return registry;
}

void ShowFilterStatus(bool show, const QString& caption)
{
    if (filterStatusHandler()) { filterStatusHandler()(show, caption); }
}

void setFilterStatusHandler(FilterStatusHandler handler)
{
    filterStatusHandler() = std::move(handler);
}

QString rowCountText(qint64 rows)
{
    return QStringLiteral("Row Count: ") + QString::number(rows);
}

void ShowRowCount(qint64 rows)
{
    if (rowCountHandler()) { rowCountHandler()(rowCountText(rows)); }
}

void setRowCountHandler(RowCountHandler handler)
{
    rowCountHandler() = std::move(handler);
}

void ClearRowCount()
{
    if (rowCountHandler()) { rowCountHandler()(QString()); }
}
