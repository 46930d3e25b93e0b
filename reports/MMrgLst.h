#pragma once
// "Mail Merge Document Listing": the mail-merge documents of the report
// catalogue (rows of Reports of type "MailMerge" whose module is known), each
// a document of that name in the mail-merge documents folder. Add, Copy and
// Modify go through the report entry window, shown modally, and read the list
// again; Delete asks twice (the entry, then the document file); Edit writes
// the merge data file from the sample row and opens the document in the
// desktop's word processor, without waiting for it.

#include "core/entry/ListingWindow.h"

class MMrgLst : public ListingWindow {
    Q_OBJECT

public:
    explicit MMrgLst(QWidget* parent = nullptr);

    QPushButton* cmdCopy = nullptr;
    QPushButton* cmdEditDocument = nullptr;

public Q_SLOTS:
    void cmdAdd_Click();
    void cmdModify_Click();
    void cmdCopy_Click();
    void cmdDelete_Click();
    void cmdEditDocument_Click();

private:
    // The current row, or nullptr when the list is empty.
    dao::Recordset* currentRow();
    // The report entry window in `mode`, with the current row's settings
    // (`presets`) or its name only.
    void openEntry(const QString& mode, bool presets, const QString& procedure);
};
