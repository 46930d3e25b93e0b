// The main of a benchmark program that opens windows: an offscreen
// application, the money type known to Qt's variants, and message boxes
// answered by script instead of shown.

#include "bench/RunBenchmarks.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/MessageService.h"

#include <QtWidgets/QApplication>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerCurrencyMetaType();
    ScopedScriptedMessages messages;
    return bench::runBenchmarks(argc, argv);
}
