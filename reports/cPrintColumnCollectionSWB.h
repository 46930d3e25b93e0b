#pragma once
// The columnar batch report: the caller declares columns, fills cells row by
// row and calls PrintBatch, which lays the report out on the print engine and
// shows it in the print preview or prints it, as the location's setting
// "PrintErrorReportsToScreen" says.

#include "reports/KeyedCollection.h"
#include "reports/clsPrintComm.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <memory>
#include <vector>

namespace print {
class SWBPrintEngine;
}

// One cell.
class cPrintColumnObjectRow {
public:
    QString ColumnName() const { return m_columnName; }
    void setColumnName(const QString& value) { m_columnName = value; }
    int ColumnRow() const { return m_columnRow; }
    void setColumnRow(int value) { m_columnRow = value; }
    QVariant ColumnValue() const { return m_columnValue; }
    void setColumnValue(const QVariant& value) { m_columnValue = value; }

private:
    QString m_columnName;
    int m_columnRow = 0;
    QVariant m_columnValue;
};

// One column, or the report's store of cells.
class cPrintColumnObject {
public:
    QString ColumnName() const { return m_columnName; }
    void setColumnName(const QString& value) { m_columnName = value; }
    QString ColumnCaption() const { return m_columnCaption; }
    void setColumnCaption(const QString& value) { m_columnCaption = value; }
    QVariant ColumnValue() const { return m_columnValue; }
    void setColumnValue(const QVariant& value) { m_columnValue = value; }
    int ColumnWidth() const { return m_columnWidth; }
    void setColumnWidth(int value) { m_columnWidth = value; }
    int ColumnHeight() const { return m_columnHeight; }
    void setColumnHeight(int value) { m_columnHeight = value; }
    int ColumnXstartingPoint() const { return m_columnXstartingPoint; }
    void setColumnXstartingPoint(int value) { m_columnXstartingPoint = value; }
    int ColumnDataType() const { return m_columnDataType; }
    void setColumnDataType(int value) { m_columnDataType = value; }
    double ColumnWidthPercentage() const { return m_columnWidthPercentage; }
    void setColumnWidthPercentage(double value) { m_columnWidthPercentage = value; }
    // 0: the column that starts at the left margin and carries the outer box.
    int ColumnNumber() const { return m_columnNumber; }
    void setColumnNumber(int value) { m_columnNumber = value; }
    // In the cell store: the row number of the last cell added.
    int RowCount() const { return m_rowCount; }
    void setRowCount(int value) { m_rowCount = value; }

    // Stores a cell under its column and row and makes the row the RowCount.
    // A cell of that column and row already stored: the error number is shown
    // in a message box and nothing is stored or returned.
    std::shared_ptr<cPrintColumnObjectRow> AddRow(const QString& sColumnName, int lColumnRow,
                                                  const QVariant& vColumnValue);
    int Count() const { return m_cells.count(); }
    // Drops the cells; RowCount stays.
    void Clear() { m_cells.clear(); }
    // The first cell whose column name followed by its row number reads as
    // the key's text; 5 when there is none.
    std::shared_ptr<cPrintColumnObjectRow> Item(const QVariant& vKey) const { return m_cells.itemOf(vKey); }
    std::vector<std::shared_ptr<cPrintColumnObjectRow>> NewEnum() const { return m_cells.items(); }
    bool KeyExists(const QVariant& vKey) const { return m_cells.keyExists(vKey); }
    void Delete(const QVariant& vKey) { m_cells.removeKey(vKey); }
    // The cell of a column and row, or nothing.
    std::shared_ptr<cPrintColumnObjectRow> cell(const QString& columnName, int row) const;

private:
    QString m_columnName;
    QString m_columnCaption;
    QVariant m_columnValue;
    int m_columnWidth = 0;
    int m_columnHeight = 0;
    int m_columnXstartingPoint = 0;
    int m_columnDataType = 0;
    double m_columnWidthPercentage = 0;
    int m_columnNumber = 0;
    int m_rowCount = 0;
    reports::KeyedCollection<cPrintColumnObjectRow> m_cells;
};

class cPrintColumnCollectionSWB {
public:
    cPrintColumnCollectionSWB();
    ~cPrintColumnCollectionSWB();
    cPrintColumnCollectionSWB(const cPrintColumnCollectionSWB&) = delete;
    cPrintColumnCollectionSWB& operator=(const cPrintColumnCollectionSWB&) = delete;

    // Lays the report out and previews or prints it; failures show their
    // error box, nothing is raised.
    void PrintBatch(int iNumCopies, int iPrintOther, const QString& sPaymentBatchNum,
                    const QString& sEndingPeriodDate);
    // Adds a column under its name (a name already there: the error number in
    // a message box, nothing added or returned).
    std::shared_ptr<cPrintColumnObject> AddColumn(const QString& sColumnName, const QString& sColumnCaption,
                                                  int iColumnNumber, double dColumnWidthPercentage,
                                                  int dtColumnDataType);
    // Stores a cell and makes its row the RecordCount.
    std::shared_ptr<cPrintColumnObjectRow> AddRow(const QString& sColumnName, int lColumnRow,
                                                  const QVariant& vColumnValue);
    // The row number given to the last cell stored.
    int RecordCount() const;
    // Drops the columns and cells; the rest stays.
    void Clear();
    std::shared_ptr<cPrintColumnObject> Item(const QVariant& vKey) const { return m_columns.itemOf(vKey); }
    std::vector<std::shared_ptr<cPrintColumnObject>> NewEnum() const { return m_columns.items(); }
    // True when a column has that name; cells are not searched.
    bool KeyExists(const QVariant& vKey) const { return m_columns.keyExists(vKey); }
    void Delete(const QVariant& vKey) { m_columns.removeKey(vKey); }

    QString ReportTitle() const { return m_reportTitle; }
    void setReportTitle(const QString& value) { m_reportTitle = value; }
    QString SubTitle() const { return m_subTitle; }
    void setSubTitle(const QString& value) { m_subTitle = value; }
    // 1 portrait, 2 landscape; must be set before PrintBatch.
    int PaperOrientation() const { return m_paperOrientation; }
    void setPaperOrientation(int value) { m_paperOrientation = value; }
    bool SkipPrintDialog() const { return m_skipPrintDialog; }
    void setSkipPrintDialog(bool value) { m_skipPrintDialog = value; }

    // The report's print engine, with the document of the last PrintBatch.
    const print::SWBPrintEngine& engine() const { return *m_engine; }

private:
    void PrintMainHeader(int iPrintOther, const QString& sPaymentBatchNum, const QString& sEndingPeriodDate);
    void PrintColumnHeader();
    void PrintRecords();
    int PrintColumn(cPrintColumnObject& column, bool print);
    int GetTallest();
    void printAt(double x, const QVariant& value);

    std::unique_ptr<print::SWBPrintEngine> m_engine;
    reports::KeyedCollection<cPrintColumnObject> m_columns;
    std::shared_ptr<cPrintColumnObject> m_cells;
    QString m_reportTitle;
    QString m_subTitle;
    int m_paperOrientation = 0;
    bool m_skipPrintDialog = false;
    clsPrintComm m_page;
    int m_rowTopY = 0;
};
