#pragma once
// Real GnuCash books for the accounting tests, made and read back with
// GnuCash's own Python bindings (books.py beside this file), and a shop's
// usual book: a checking account, the installer and sales-rep expense
// accounts, vendors of both vendor types, customers, employees and terms.

#include "tests/support/TestSupport.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

enum class BookFormat { Sqlite, Xml };

class GnuCashBook {
public:
    // Writes the book described by `contents` (accounts, vendors, customers,
    // employees, terms as books.py reads them) at `path`.
    GnuCashBook(const QString& path, BookFormat format, const QJsonObject& contents);

    const QString& path() const { return m_path; }
    // List identifiers of what the book holds, by full account name, vendor
    // or customer name, employee user name.
    QString account(const QString& fullName) const;
    QString vendor(const QString& name) const;
    QString customer(const QString& name) const;
    QString employee(const QString& username) const;

    // The book's transactions as books.py reads them, oldest first.
    QJsonArray transactions() const;
    // The book's transactions as "payee amount", the amount being the value
    // of the split in `account`, sorted; one whose splits do not balance ends
    // in " unbalanced".
    QStringList payments(const QString& account) const;
    // Marks a SQLite book as written by a newer GnuCash.
    void markWrittenByNewerVersion() const;

private:
    QString m_path;
    QJsonObject m_made;
};

// Runs books.py; fails the test when it fails.
QJsonObject runBooksScript(const QStringList& arguments, const QByteArray& input = QByteArray());

// The book of a satellite shop that the list and posting tests share.
QJsonObject shopBook();
