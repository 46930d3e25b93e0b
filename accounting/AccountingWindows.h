#pragma once
// Where the windows of earlier subsystems reach the accounting package: the
// "QB Link" chooser of the installer and sales-rep windows (the vendors of
// the payee's vendor type), the bank, expense-account and class lists of
// Organization Information, and "Request Access to QuickBooks" of the
// database-location dialog. Each opens its own session on the book
// gsQuickBooksFile names and closes it again, also after a failed open.

#include <QtCore/QString>
#include <functional>
#include <memory>
#include <optional>

class GridCombo;
class clsQuickBooks;
namespace dao {
class Database;
}

namespace accounting {

// Installs the three with the windows that call them, and registers the
// posting batch listing, the posting window and the integration wizard with
// the window openers.
void registerWindows();

// Empties the chooser and lists the active vendors of the vendor type, when
// the location posts to the accounting package; false, the chooser
// untouched, when it does not.
bool fillVendorChooser(GridCombo& chooser, const QString& vendorType);

// The bank accounts (each once) and the expense accounts into both expense
// lists, and the classes when the book tracks them. Nothing when the session
// did not open; else whether the book tracks classes.
std::optional<bool> loadAccountingLists(GridCombo& installerExpense, GridCombo& salesRepExpense, GridCombo& bank,
                                        GridCombo& classes);

// Runs `work` on a session on the book gsQuickBooksFile names, `waitText` in
// the status bar meanwhile; the session is closed again, also after a failed
// open, whose box said why. Answers whether the session opened.
bool withBook(const QString& waitText, const std::function<void(clsQuickBooks&)>& work);

// Settles the postings left claimed or sent (PostingJournal.h), when there
// are any, and says what that changed.
void settleLeftPostings(dao::Database& data);

// Opens a session on the book (empty: the book GnuCash opened last) and
// closes it again: the book's own way of granting access is GnuCash's lock,
// which the session takes and lets go. Answers the book it opened, empty when
// it did not open.
QString requestAccess(const QString& book);

} // namespace accounting
