// The quenzar program.

#include "core/QtMessageService.h"
#include "maintenance/RepairWindow.h"
#include "platform/runtime/Currency.h"
#include "schema/SchemaTools.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QStatusBar>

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

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Rozuzorev Quenzar - POS"));
    auto* area = new QMdiArea(&window);
    window.setCentralWidget(area);
    window.statusBar();
    window.resize(1024, 720);
    window.show();

    const int rc = app.exec();
    setMessageService(nullptr);
    return rc;
}
