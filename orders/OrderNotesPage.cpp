#include "orders/OrderNotesPage.h"

#include "core/ComponentClasses.h"
#include "core/clsData.h"
#include "core/controls/BoundBox.h"
#include "core/controls/DateCombo.h"
#include "orders/OrderPageParts.h"
#include "orders/OrderWindowLink.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

using namespace orders;

OrderNotesPage::OrderNotesPage(QWidget* parent) : QWidget(parent)
{
    txtProviderAccountID = textBox(this, "ProviderAccountNumber", "txtProviderAccountID");
    txtInvoiceNotes = notesBox(this, "InvoiceNotes", "txtInvoiceNotes");
    txtCommentsHappyCall = notesBox(this, "HappyCallComments", "txtCommentsHappyCall");
    datHappyCallDate = dateBox(this, "HappyCallDate", "datHappyCallDate");
    txtHappyCallPerson = textBox(this, "HappyCallPerson", "txtHappyCallPerson");
    chkCustomerPurchasedWarranty = flagBox(this, "CustomerPurchasedWarranty", "chkCustomerPurchasedWarranty",
                                             QStringLiteral("Customer Purchased Warranty"));
    QPushButton* contracts = cmdViewContracts =
        commandButton(this, QStringLiteral("View/Scan Contracts"), "cmdViewContracts");
    // The order's documents open with the imaging library, once it is there.
    const auto updateContracts = [contracts] {
        contracts->setEnabled(componentClasses().hasClass(orders::kDocumentViewerClass));
    };
    connect(&componentClasses(), &ComponentClasses::classesChanged, contracts, updateContracts);
    updateContracts();
    PairGrid grid(this, 2);
    grid.add(QStringLiteral("Provider Account ID:"), txtProviderAccountID);
    grid.add(QString(), cmdViewContracts);
    grid.add(QStringLiteral("Invoice Notes:"), txtInvoiceNotes, 2);
    grid.add(QStringLiteral("Happy Call Notes:"), txtCommentsHappyCall, 2);
    grid.add(QStringLiteral("Happy Call Date:"), datHappyCallDate);
    grid.add(QStringLiteral("Happy Call Person:"), txtHappyCallPerson);
    grid.add(QString(), chkCustomerPurchasedWarranty);
    grid.stretch();
}

void OrderNotesPage::viewContracts(qint32 location, qint32 order, const QString& customer) const
{
    std::unique_ptr<QObject> viewer = componentClasses().createObject(orders::kDocumentViewerClass);
    // An order not saved yet has no pages.
    if (!(order > 0)) { return; }
    const QString caption = QStringLiteral("Quenzar: Document Imaging - Order Num #: ") + QString::number(order)
                            + QStringLiteral(" - Customer: ") + customer;
    std::shared_ptr<dao::Database> contracts = gclsData ? gclsData->dbContracts() : nullptr;
    setObjectProperties(*viewer, {{QStringLiteral("LocationNum"), location},
                                  {QStringLiteral("OrderNum"), order},
                                  {QStringLiteral("TableName"), QStringLiteral("tblContracts")},
                                  {QStringLiteral("FieldName"), QStringLiteral("OrderNum")},
                                  {QStringLiteral("FormCaption"), caption},
                                  {QStringLiteral("DBObject"), QVariant::fromValue(contracts)}});
    invokeByName(*viewer, "OpenViewer");
}
