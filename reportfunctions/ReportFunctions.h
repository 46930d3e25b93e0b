#pragma once
// The working-day functions offered to report formulas: the library
// "CRUFLqxTools" registered with the report engine, one UFL object (with its
// holiday list) for each report run.

namespace reportfunctions {

// Registers the library with the report engine; the program calls it at start-up.
void registerWithReportEngine();

} // namespace reportfunctions
