#pragma once
// The printer and page that the program prints on, as Printer Setup last chose
// them for this run: the system's default printer until then.

class QPrinter;

QPrinter& programPrinter();
