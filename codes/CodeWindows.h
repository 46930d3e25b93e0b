#pragma once
// What the code table windows share: their listings show every row of one
// table with no row count, no search and Print hidden, and Delete set by the
// right, for everyone or never; their entry windows take a typed key and save
// with "&Save " and close with "C&lose".

#include "core/entry/EntryWindow.h"
#include "core/entry/ListingWindow.h"

#include <functional>

class QLineEdit;

namespace dao {
class Database;
}

namespace codes {

enum class DeleteRule { ByRight, Everyone, Never };

struct CodeListing {
    QString windowName;
    QString caption;
    QString table;
    QList<ListingWindow::KeyField> keys;
    QString recordKind;
    QString entryWindow;
    DeleteRule deleteRule = DeleteRule::ByRight;
};
ListingWindow::Settings codeListingSettings(const CodeListing& listing);

// An entry window of a code table: the keys typed into their boxes (or given
// by the opener), no question when it closes.
EntryWindow::Settings codeEntrySettings(const QString& windowName, const QString& table,
                                        QList<EntryWindow::KeyField> keys, const QString& recordKind);
// The Save and Close captions of the code entry windows.
void useCodeButtons(EntryWindow& window);

// The workstation's location (0 before the databases are open).
qint32 workstationLocation();
// A text box as wide as that many characters (long ones take the width of 50):
// the box shows what it takes, and the window opens to show the boxes.
void fitToCharacters(QLineEdit* box, int characters);
// A bound text box that takes at most `length` characters and is as wide as them.
QLineEdit* textBox(QWidget* parent, const char* field, const char* name, int length);
// A bound box that the person never sees: it carries a key into the INSERT.
QLineEdit* hiddenBox(QWidget* parent, const char* field, const char* name);

// Runs writes that belong to a save (WriteWithRow); a failure shows the save's
// error box, named by `procedure`, and answers false so the save is undone.
bool writeWithSave(const QString& procedure, const std::function<void()>& writes);

} // namespace codes
