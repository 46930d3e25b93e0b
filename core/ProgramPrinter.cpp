#include "core/ProgramPrinter.h"

#include <QtPrintSupport/QPrinter>

QPrinter& programPrinter()
{
    static QPrinter printer;
    return printer;
}
