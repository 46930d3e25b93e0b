#pragma once
// "Setup Reports": the report and label rows of the report catalogue. Add and
// Modify open the entry window modally and read the list again; Delete asks
// first (for users with the delete right) and leaves the file; Print Report
// Listing prints "RptLst.rpt"; Edit Report opens the row's report file in the
// program's report designer, and only says so when the file is not there.

#include "core/entry/ListingWindow.h"

class RptLst : public ListingWindow {
    Q_OBJECT

public:
    explicit RptLst(QWidget* parent = nullptr);

    QPushButton* cmdEditReport = nullptr;

public Q_SLOTS:
    void AddRecord_Click();
    void ModifyButton_Click();
    void DeleteRecord_Click();
    void cmdEditReport_Click();

protected:
    void openListing() override;
    bool printsListing() const override { return true; }
    void printListing() override;

private:
    // The current row, or nullptr when the list is empty.
    dao::Recordset* currentRow();
    void readAgain();
};
