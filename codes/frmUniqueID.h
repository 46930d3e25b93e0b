#pragma once
#include <optional>
// The next-number counters (tblUniqueID): the listing, from which no counter
// is deleted, and the entry window of one counter, whose Last ID staff set by
// hand. A Last ID is saved only over the value the window showed: when other
// workstations drew numbers meanwhile the save is refused, and lowering it
// (which gives numbers out again) is asked first.

#include "core/entry/EntryWindow.h"
#include "core/entry/ListingWindow.h"

class QLineEdit;

class frmUniqueIDLst : public ListingWindow {
    Q_OBJECT
public:
    explicit frmUniqueIDLst(QWidget* parent = nullptr);
};

class frmUniqueIDCodeAdd : public EntryWindow {
    Q_OBJECT
public:
    explicit frmUniqueIDCodeAdd(QWidget* parent = nullptr);

    bool PreSave() override;
    void CheckBeforeWrite() override;

    QLineEdit* txtUniqueIDCode = nullptr;
    QLineEdit* txtLastID = nullptr;

private:
    std::optional<qint64> storedLastID();
    // The Last ID stored when the save's checks read it.
    std::optional<qint64> m_storedAtCheck;
    bool m_checked = false;
};
