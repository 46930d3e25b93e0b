#include "inventory/ScanLayouts.h"

#include "inventory/ModelRules.h"

namespace inventory {

bool isScanLayout(int layout) { return layout >= 1 && layout <= 5; }

QList<ScanColumn> scanColumns(int layout, const QString& itemType)
{
    // Compared exactly: a model typed "bulk" is not counted.
    const bool bulk = itemType == kBulk;
    const ScanColumn quantity{kQuantityColumn, QStringLiteral("Quantity"), 2500, true};
    switch (layout) {
    case 1: {
        QList<ScanColumn> columns{{kSerialNumberColumn, QStringLiteral("Serial Number"), 3500}};
        if (bulk) { columns.append(quantity); }
        return columns;
    }
    case 2:
        return {{kSerialNumberColumn, QStringLiteral("Serial Number/Recv #"), 3500},
                {kCardNumberColumn, QStringLiteral("Card Number/R00(CAID) #"), 3500}};
    case 3:
        return {{kReceiverNumberColumn, QStringLiteral("S00/Smart Card #"), 2400},
                {kSerialNumberColumn, QStringLiteral("Rcvr Serial #"), 2400},
                {kCardNumberColumn, QStringLiteral("R00/CAID #"), 2400}};
    case 4: {
        QList<ScanColumn> columns{{kCardNumberColumn, QStringLiteral("Card Number/(R00)"), 3500}};
        if (bulk) { columns.append(quantity); }
        return columns;
    }
    case 5:
        return {{kQuantityColumn, QStringLiteral("Quantity"), 3500, true}};
    default:
        return {};
    }
}

QList<ScanColumn> initialScanColumns()
{
    return {{kSerialNumberColumn, QStringLiteral("Serial Number"), 3500},
            {kCardNumberColumn, QStringLiteral("Card Number"), 3500}};
}

bool receivesBulkRows(int layout) { return layout == 5; }

StockTest stockTest(int layout)
{
    switch (layout) {
    case 1: return {true, false};
    case 2:
    case 3: return {true, true};
    case 4: return {false, true};
    default: return {};
    }
}

StoredNumbers storedNumbers(int layout, int modelBarCodeScanNum)
{
    StoredNumbers stored;
    stored.serial = layout >= 1 && layout <= 3;
    stored.card = layout >= 2 && layout <= 4;
    // Only the receiver layout has the column to read it from.
    stored.receiver = layout == 3 && modelBarCodeScanNum == 3;
    return stored;
}

ErrorLineNumbers errorLineNumbers(int layout, const ScanRow& row)
{
    const StockTest test = stockTest(layout);
    return {test.serial ? row.value(kSerialNumberColumn) : kNotUsed,
            test.card ? row.value(kCardNumberColumn) : kNotUsed};
}

} // namespace inventory
