#pragma once
// SANE itself, in the process that calls it: a session (SANE started for the
// life of the object) and one page scanned from a device.
//
// Backends may run a reader thread of their own and end it with an
// asynchronous cancel (SANE's test device does, through sanei_thread); a
// cancel that lands while that thread holds a lock of the C library (the
// allocator's, the locale's, the dynamic loader's) leaves the lock taken for
// good, and the process waits forever at its next use of it. So the program
// never scans in its own process: scan::scanPage runs PageScan in the helper
// program quenzar-scan, and only listing the devices (no reader thread) is
// done here.

#include "platform/scan/Scanner.h"

#include <memory>

namespace scan {

// The text of a SANE status.
QString statusText(int saneStatus);

// SANE started for the life of the object.
class SaneSession {
public:
    SaneSession();
    ~SaneSession();
    SaneSession(const SaneSession&) = delete;
    SaneSession& operator=(const SaneSession&) = delete;
    bool started() const;
    int status() const { return m_status; }

private:
    int m_status;
};

// One page from one device. The device stays open, and SANE started, until
// the object goes: the page can be handed on before a backend ends its scan.
class PageScan {
public:
    PageScan();
    ~PageScan();
    PageScan(const PageScan&) = delete;
    PageScan& operator=(const PageScan&) = delete;

    // Scans one page over the device's whole scan area, in the mode and at
    // the resolution nearest to those asked for that the device offers;
    // `progress` answering false cancels the scan (then Cancelled).
    ScanResult run(const ScanRequest& request, const Progress& progress);

private:
    struct Open;
    std::unique_ptr<Open> m_open;
};

} // namespace scan
