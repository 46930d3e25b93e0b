// The quenzar program.

#include "core/ListingWindows.h"
#include "core/QtMessageService.h"
#include "maintenance/RepairWindow.h"
#include "core/WindowOpeners.h"
#include "platform/runtime/Currency.h"
#include "schema/SchemaTools.h"
#include "shell/MDIForm.h"

#include <QtWidgets/QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("VessamarConsulting"));
    QApplication::setApplicationName(QStringLiteral("Quenzar"));
    registerCurrencyMetaType();

    QtMessageService messages;
    setMessageService(&messages);
    maintenance::installRepairWindow();
    schema::installSchemaCheck();

    int rc = 0;
    {
        MDIForm window(windowOpeners(), listingWindows());
        window.show();
        window.showDesktop();
        rc = app.exec();
    }
    setMessageService(nullptr);
    return rc;
}
