#pragma once
// What the list operations of the accounting link fill: a chooser that takes
// its rows as lines of tab-separated columns (the grid combo's AddItem). The
// operations only append; callers empty the chooser where they need to.

#include <QtCore/QString>
#include <QtCore/QStringList>

class ChooserRows {
public:
    virtual ~ChooserRows() = default;
    virtual void AddItem(const QString& line) = 0;
};

// Any combo with AddItem(QString), such as the grid combo.
template <class Combo>
class ComboRows : public ChooserRows {
public:
    explicit ComboRows(Combo& combo) : m_combo(combo) {}
    void AddItem(const QString& line) override { m_combo.AddItem(line); }

private:
    Combo& m_combo;
};

// The lines kept in a list.
class RowList : public ChooserRows {
public:
    void AddItem(const QString& line) override { lines.append(line); }
    QStringList lines;
};
