#pragma once
// SANE's own test device as the scanner of a test: a configuration folder of
// the test program's own that lists only the `test` backend (so that nothing
// probes the machine's scanners or the network), with the test backend's
// settings the test gives, in force through SANE_CONFIG_DIR.
//
// SANE reads SANE_CONFIG_DIR once per process and keeps the folder it named,
// while it reads the files in it again every time it starts. So every object
// writes into the same folder, which lives as long as the program; when the
// last object ends, the folder lists no backend any more.

#include "tests/support/TestSupport.h"

#include <QtCore/QByteArray>
#include <QtCore/QStringList>

class SaneTestDevice {
public:
    // `settings`: lines of the test backend's configuration ("test-picture \"Grid\"").
    explicit SaneTestDevice(const QStringList& settings = {})
    {
        qputenv("SANE_CONFIG_DIR", folder().path().toLocal8Bit());
        listTestBackend();
        setSettings(settings);
    }
    ~SaneTestDevice() { removeBackends(); }
    SaneTestDevice(const SaneTestDevice&) = delete;
    SaneTestDevice& operator=(const SaneTestDevice&) = delete;

    // The test backend reads these when SANE next starts.
    void setSettings(const QStringList& settings)
    {
        // The descriptor a frontend waits on for data, as most real backends give it.
        QStringList lines{QStringLiteral("number_of_devices 2"), QStringLiteral("select-fd true")};
        lines.append(settings);
        writeBytes(folder().file(QStringLiteral("test.conf")), (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    }

    // Lists the test backend only (as a new object does).
    void listTestBackend() { writeBytes(folder().file(QStringLiteral("dll.conf")), "test\n"); }
    // Lists no backend at all.
    void removeBackends() { writeBytes(folder().file(QStringLiteral("dll.conf")), "\n"); }

private:
    static TempFolder& folder()
    {
        static TempFolder shared;
        return shared;
    }
};
