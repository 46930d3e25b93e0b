#pragma once
// The order window's fifth page, "&Notes/Contract": the provider's account,
// the notes printed on the invoice, the happy call and the warranty, and the
// command that shows the order's contract pages.

#include <QtWidgets/QWidget>

class DateCombo;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The page's controls under the names the window and its tests use.
struct OrderNotesControls {
    QLineEdit* txtProviderAccountID = nullptr;
    QPlainTextEdit* txtInvoiceNotes = nullptr;
    QPlainTextEdit* txtCommentsHappyCall = nullptr;
    DateCombo* datHappyCallDate = nullptr;
    QLineEdit* txtHappyCallPerson = nullptr;
    QCheckBox* chkCustomerPurchasedWarranty = nullptr;
    QPushButton* cmdViewContracts = nullptr;
};

class OrderNotesPage : public QWidget {
public:
    explicit OrderNotesPage(OrderNotesControls& controls, QWidget* parent = nullptr);
};
