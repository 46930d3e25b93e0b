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

class OrderNotesPage : public QWidget {
public:
    explicit OrderNotesPage(QWidget* parent = nullptr);

    // The pages of a saved order (none before its first save) in a viewer of
    // the document imaging library, created by its class name, with the
    // customer's name in its caption.
    void viewContracts(qint32 location, qint32 order, const QString& customer) const;

    // The page's controls under the names the window and its tests use.
    QLineEdit* txtProviderAccountID = nullptr;
    QPlainTextEdit* txtInvoiceNotes = nullptr;
    QPlainTextEdit* txtCommentsHappyCall = nullptr;
    DateCombo* datHappyCallDate = nullptr;
    QLineEdit* txtHappyCallPerson = nullptr;
    QCheckBox* chkCustomerPurchasedWarranty = nullptr;
    QPushButton* cmdViewContracts = nullptr;
};
