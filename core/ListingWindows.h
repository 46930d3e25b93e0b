#pragma once
// What the listing windows share with the main window: the registry of open
// listings whose search filter the filter-status banner can clear, the banner
// itself (`ShowFilterStatus`) and the row-count panel of the status bar.
//
// A listing that filters its rows sets `gsFilteredForm` to its window name and
// `gbFilterActive`, and shows its notice with ShowFilterStatus; a click on the
// banner clears the filter of the listing registered under `gsFilteredForm`.

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <functional>

class ListingWindows : public QObject {
    Q_OBJECT
public:
    using ClearFilter = std::function<void()>;

    ListingWindows();
    ~ListingWindows() override;

    // Registers an open listing by its window name, replacing any other of that
    // name; it leaves the registry when `window` is destroyed.
    void registerListing(const QString& name, QObject* window, ClearFilter clearFilter);
    void unregisterListing(const QString& name);
    bool isRegistered(const QString& name) const;

    // Re-opens the named listing on all its rows. The name is compared with
    // regard to case; a name without an open listing calls nothing and answers
    // false.
    bool clearFilter(const QString& name);

private:
    struct Entry {
        QPointer<QObject> window;
        ClearFilter clearFilter;
    };
    QHash<QString, Entry> m_listings;
};

// The program's registry of open listings.
ListingWindows& listingWindows();

// Shows the filter-status banner over the first panel of the main window's
// status bar with the caption (show true), or hides it (the caption is then
// ignored). Does nothing while the main window has not installed its banner.
void ShowFilterStatus(bool show, const QString& caption);
using FilterStatusHandler = std::function<void(bool show, const QString& caption)>;
// Installs the banner's handler; an empty one removes it.
void setFilterStatusHandler(FilterStatusHandler handler);

// Writes "Row Count: " and the number into the second panel of the status bar.
void ShowRowCount(qint64 rows);
using RowCountHandler = std::function<void(const QString& text)>;
void setRowCountHandler(RowCountHandler handler);
// Empties the second panel (a listing that closes).
void ClearRowCount();
// The panel's text for a number of rows.
QString rowCountText(qint64 rows);
