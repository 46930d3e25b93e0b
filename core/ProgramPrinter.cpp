#include "core/ProgramPrinter.h"

#include "platform/print/PrinterObject.h"

QPrinter& programPrinter()
{
    return print::printerSettings();
}
