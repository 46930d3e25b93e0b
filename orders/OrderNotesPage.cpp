#include "orders/OrderNotesPage.h"

#include "core/ComponentClasses.h"
#include "core/controls/BoundBox.h"
#include "core/controls/DateCombo.h"
#include "orders/OrderPageParts.h"
#include "orders/OrderWindowLink.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

using namespace orders;

OrderNotesPage::OrderNotesPage(OrderNotesControls& c, QWidget* parent) : QWidget(parent)
{
    c.txtProviderAccountID = textBox(this, "ProviderAccountNumber", "txtProviderAccountID");
    c.txtInvoiceNotes = notesBox(this, "InvoiceNotes", "txtInvoiceNotes");
    c.txtCommentsHappyCall = notesBox(this, "HappyCallComments", "txtCommentsHappyCall");
    c.datHappyCallDate = dateBox(this, "HappyCallDate", "datHappyCallDate");
    c.txtHappyCallPerson = textBox(this, "HappyCallPerson", "txtHappyCallPerson");
    c.chkCustomerPurchasedWarranty = flagBox(this, "CustomerPurchasedWarranty", "chkCustomerPurchasedWarranty",
                                             QStringLiteral("Customer Purchased Warranty"));
    QPushButton* contracts = c.cmdViewContracts =
        commandButton(this, QStringLiteral("View/Scan Contracts"), "cmdViewContracts");
    // The order's documents open with the imaging library, once it is there.
    const auto updateContracts = [contracts] {
        contracts->setEnabled(componentClasses().hasClass(orders::kDocumentViewerClass));
    };
    connect(&componentClasses(), &ComponentClasses::classesChanged, contracts, updateContracts);
    updateContracts();
    PairGrid grid(this, 2);
    grid.add(QStringLiteral("Provider Account ID:"), c.txtProviderAccountID);
    grid.add(QString(), c.cmdViewContracts);
    grid.add(QStringLiteral("Invoice Notes:"), c.txtInvoiceNotes, 2);
    grid.add(QStringLiteral("Happy Call Notes:"), c.txtCommentsHappyCall, 2);
    grid.add(QStringLiteral("Happy Call Date:"), c.datHappyCallDate);
    grid.add(QStringLiteral("Happy Call Person:"), c.txtHappyCallPerson);
    grid.add(QString(), c.chkCustomerPurchasedWarranty);
    grid.stretch();
}
