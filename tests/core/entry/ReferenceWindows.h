#pragma once
// The reference windows of the record-entry framework: a contact entry window
// (COUNTER key, PROMPT on close) and its SEARCH listing over one table,
// tblRefContact. Later windows take their shape: settings, fields, checks.

#include "core/entry/EntryWindow.h"
#include "core/entry/ListingWindow.h"

#include <memory>

class DateCombo;
class GridCombo;
class NumericEdit;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace dao {
class Database;
}

class frmRefContactAdd : public EntryWindow {
    Q_OBJECT

public:
    explicit frmRefContactAdd(QWidget* parent = nullptr);

    QLineEdit* txtContactID = nullptr;
    QLineEdit* txtContactName = nullptr;
    GridCombo* cboKind = nullptr;
    NumericEdit* numAmount = nullptr;
    DateCombo* dtcStartDate = nullptr;
    QCheckBox* chkActive = nullptr;
    QPlainTextEdit* txtNotes = nullptr;
};

class frmRefContactLst : public ListingWindow {
    Q_OBJECT

public:
    explicit frmRefContactLst(QWidget* parent = nullptr);
};

// The table, its counter row and its searchable fields in a data database.
void createReferenceTables(dao::Database& db);
// Registers "frmRefContactAdd" with the window openers.
void registerReferenceWindows();
