#pragma once
// What receiving scans for each unit of a model: the scan layout, chosen by
// the model's BarCodeScanNum, gives the grid's columns, the stock test that
// finds a unit already in the inventory, the fields a new row takes from the
// scan, and the two numbers a refused row is listed with.
//
//   1 serial number (and a quantity for a "Bulk" model)
//   2 serial and card number
//   3 receiver, serial and card number
//   4 card number (and a quantity for a "Bulk" model)
//   5 no bar code: a quantity, received as one bulk row

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

namespace inventory {

// A column of the scan grid: the name the pass reads the cell by, its
// caption, its width in twips, and whether it holds a whole number (a
// quantity) rather than text of at most kScanTextLength characters.
struct ScanColumn {
    QString name;
    QString caption;
    int widthTwips = 0;
    bool wholeNumber = false;
};

constexpr int kScanTextLength = 256;

inline const QString kSerialNumberColumn = QStringLiteral("SerialNumber");
inline const QString kCardNumberColumn = QStringLiteral("CardNumber");
inline const QString kReceiverNumberColumn = QStringLiteral("ReceiverNumber");
inline const QString kQuantityColumn = QStringLiteral("Quantity");

// The text an error line shows for a number its layout does not scan.
inline const QString kNotUsed = QStringLiteral("Not Used");

// Layouts 1 to 5 have columns; any other value has none (the grid keeps
// what it shows).
bool isScanLayout(int layout);

// The columns of a layout, left to right. Layouts 1 and 4 add the quantity
// column for a model whose item type is exactly "Bulk".
QList<ScanColumn> scanColumns(int layout, const QString& itemType);

// The two columns the grid shows before a model is chosen.
QList<ScanColumn> initialScanColumns();

// Whether the layout's rows go into the bulk table (layout 5) rather than
// becoming units.
bool receivesBulkRows(int layout);

// Which numbers of a row the stock test compares: the serial number, the card
// number, or both. Layout 5 compares none (bulk rows are never refused).
struct StockTest {
    bool serial = false;
    bool card = false;
};
StockTest stockTest(int layout);

// Which numbers a new unit takes from its row. The receiver number is stored
// only for a model scanned with layout 3, from the grid of that layout.
struct StoredNumbers {
    bool serial = false;
    bool card = false;
    bool receiver = false;
};
StoredNumbers storedNumbers(int layout, int modelBarCodeScanNum);

// One row of the scan grid: its cells by column name.
using ScanRow = QHash<QString, QString>;

// The serial and card texts an error line shows for a refused row:
// "Not Used" for the number the layout does not scan.
struct ErrorLineNumbers {
    QString serial;
    QString card;
};
ErrorLineNumbers errorLineNumbers(int layout, const ScanRow& row);

} // namespace inventory
