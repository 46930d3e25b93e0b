#pragma once
// Source files for the import's tests, made by the tests themselves: Excel 97
// workbooks written by python3-xlwt, SQLite databases written through the
// engine.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

namespace dao {
class Database;
}

struct Sheet {
    QString name;
    // The first row names the columns. A QString is a text cell, a number a
    // number cell, a QDate or QDateTime a date cell, a null QVariant no cell.
    QList<QVariantList> rows;
};

// Writes an Excel 97 workbook with these sheets.
void writeWorkbook(const QString& path, const QList<Sheet>& sheets);

// Makes an SQLite database file by running the statements.
void writeSqliteFile(const QString& path, const QStringList& statements);

// The rows of a query, each as its values' text joined by '|' (Null as "<null>").
QStringList queryRows(const QString& databasePath, const QString& sql);
// The same through a connection open on a store's database.
QStringList queryRows(dao::Database& db, const QString& sql);
