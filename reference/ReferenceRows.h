#pragma once
// The reference rows of a new data folder: the states (and the territories
// that have zip codes) in tlkpState, their counties with the five-digit county
// codes in tlkpCounty, the zip code list in tblZipCode, and the first rows of
// the sales lookup tables.
// They come from the data files of reference/data, built into the program;
// reference/data/README.md names the package they are derived from.

class QByteArray;
class QString;

namespace dao {
class Database;
}

namespace reference {

// Writes the three tables' rows into a data database, all in one transaction.
void loadReferenceRows(dao::Database& data);

// Writes the sales lookup rows a shop takes its first order with (payment
// types, credit-card types, dwelling types, install times, the order status
// 0 that every new order starts with, and the sales-rep types a rep is saved
// with), and sets each lookup's counter of tblUniqueID to its last number, all
// in one transaction.
void loadSalesTableRows(dao::Database& data);

// Adds to a data database the shipped counties whose numbers it lacks, in one
// transaction (a folder made with an earlier county list); the counties it
// has stay as they are, a shop's own and changed ones among them. Answers how
// many it added.
int addMissingCounties(dao::Database& data);

// Gives a data database whose sales-rep type table is empty the shipped
// types, and moves the counter "SalesManTypeID" past them (making it where it
// is missing), in one transaction; a table with types of its own is left as
// it is. Answers how many types it added.
int addMissingSalesRepTypes(dao::Database& data);

// Makes every new data folder get the reference rows and the sales lookup
// rows, and a folder made before get the counties and the sales-rep types it
// lacks when it is opened
// (the folder's maker and the schema check run what is registered; see
// core/NewFolderRows.h).
void installReferenceRows();

// Inserts the rows of a tab-separated text into a table with one prepared
// statement: the first line names the columns, each further line is a row,
// and an empty value is Null. Values are converted to the columns' types as
// any write converts them (3421, 3163 when one does not fit). A line with
// another number of values than the first raises 3000 naming it.
void insertTabSeparatedRows(dao::Database& db, const QString& table, const QByteArray& text);

// One data file of reference/data by name ("zipcodes.tsv" is read from its
// compressed form); raises 3000 when it is missing or damaged.
QByteArray referenceDataFile(const QString& name);

} // namespace reference
