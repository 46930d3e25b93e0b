// Pages scanned from SANE's test device, which is a real SANE backend: the
// devices listed, the picture in each colour mode, and every way a scan ends.

#include "platform/scan/Scanner.h"
#include "tests/support/SaneTestDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <dlfcn.h>
#include <locale.h>

namespace {

QRgb colourAt(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xffffff;
}

} // namespace

TEST(Scanner, ListsTheConfiguredBackendsDevicesOnly)
{
    SaneTestDevice device;
    ASSERT_TRUE(scan::isInstalled());
    const scan::DeviceList list = scan::devices();
    ASSERT_EQ(list.status, scan::Status::Success) << list.detail.toStdString();
    ASSERT_EQ(list.devices.size(), 2);
    EXPECT_EQ(list.devices[0].name, QStringLiteral("test:0"));
    EXPECT_EQ(list.devices[1].name, QStringLiteral("test:1"));
    EXPECT_TRUE(list.devices[0].label().contains(QStringLiteral("(test:0)")));

    device.removeBackends();
    EXPECT_TRUE(scan::devices().devices.isEmpty());
}

// The test device's grid picture: 10 mm squares, white in the top left corner.
// At 100 dpi over its 200 mm square bed that is 787 pixels each way and
// squares of about 39 pixels.
TEST(Scanner, ScansTheWholeBedInEachColourMode)
{
    SaneTestDevice device({QStringLiteral("test-picture \"Grid\"")});
    struct Case {
        scan::ColourMode mode;
        QImage::Format format;
    };
    const Case cases[] = {
        {scan::ColourMode::BlackAndWhite, QImage::Format_Mono},
        {scan::ColourMode::Gray, QImage::Format_Grayscale8},
        {scan::ColourMode::Color, QImage::Format_RGB888},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        const scan::ScanResult result = scan::scanPage({QStringLiteral("test:0"), 100, c.mode});
        ASSERT_EQ(result.status, scan::Status::Success) << result.detail.toStdString();
        const QImage& page = result.image;
        EXPECT_EQ(page.format(), c.format);
        EXPECT_EQ(page.size(), QSize(787, 787));
        EXPECT_EQ(std::lround(page.dotsPerMeterX() * 0.0254), 100);
        EXPECT_EQ(colourAt(page, 20, 20), 0xffffffu);
        EXPECT_EQ(colourAt(page, 60, 20), 0u);
        EXPECT_EQ(colourAt(page, 20, 60), 0u);
        EXPECT_EQ(colourAt(page, 60, 60), 0xffffffu);
    }
}

TEST(Scanner, TheFirstDeviceScansWhenNoneWasChosen)
{
    SaneTestDevice device({QStringLiteral("test-picture \"Solid black\"")});
    const scan::ScanResult result = scan::scanPage({QString(), 50, scan::ColourMode::BlackAndWhite});
    ASSERT_EQ(result.status, scan::Status::Success) << result.detail.toStdString();
    EXPECT_EQ(colourAt(result.image, 10, 10), 0u);
}

// How a scan can end, as the viewer tells them apart.
TEST(Scanner, EachWayAScanFailsHasItsStatus)
{
    struct Case {
        const char* what;
        QString setting;
        QString device;
        int status;
    };
    const Case cases[] = {
        {"cancelled at the scanner", QStringLiteral("read-status-code \"SANE_STATUS_CANCELLED\""), QStringLiteral("test:0"),
         scan::Status::Cancelled},
        {"a jammed feeder", QStringLiteral("read-status-code \"SANE_STATUS_JAMMED\""), QStringLiteral("test:0"),
         scan::Status::Failed},
        {"a failing device", QStringLiteral("read-status-code \"SANE_STATUS_IO_ERROR\""), QStringLiteral("test:0"),
         scan::Status::Failed},
        {"a device that is not there", QString(), QStringLiteral("test:7"), scan::Status::InitError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaneTestDevice device(c.setting.isEmpty() ? QStringList() : QStringList{c.setting});
        const scan::ScanResult result = scan::scanPage({c.device, 50, scan::ColourMode::Gray});
        EXPECT_EQ(result.status, c.status) << result.detail.toStdString();
        EXPECT_TRUE(result.image.isNull());
    }

    SaneTestDevice none;
    none.removeBackends();
    EXPECT_EQ(scan::scanPage({}).status, scan::Status::InitError);
}

TEST(Scanner, APersonCancellingWhileItScansEndsItCancelled)
{
    SaneTestDevice device;
    int calls = 0;
    const scan::ScanResult result = scan::scanPage({QStringLiteral("test:0"), 300, scan::ColourMode::Gray},
                                                   [&calls](qint64 done, qint64 total) {
                                                       ++calls;
                                                       EXPECT_GT(total, 0);
                                                       EXPECT_LE(done, total);
                                                       return false;
                                                   });
    EXPECT_EQ(result.status, scan::Status::Cancelled);
    EXPECT_EQ(calls, 1);
    // The device is free again for the next scan.
    EXPECT_EQ(scan::scanPage({QStringLiteral("test:0"), 50, scan::ColourMode::Gray}).status, scan::Status::Success);
}

// Scans that fail on purpose, one after the other, as a person tries again and
// again: each ends with its status, and they leave this program able to go on.
// SANE's test device ends its reader thread with an asynchronous cancel, which
// now and then catches it holding a lock of the C library (the allocator's,
// the locale's, the dynamic loader's); a program that scans in its own process
// then waits forever for that lock: at its next use, or at its end. So after
// the scans, a new thread takes each of those locks, and must be done in time.
TEST(Scanner, FailedScansLeaveTheProgramsLocksFree)
{
    SaneTestDevice device;
    const QString settings[] = {QStringLiteral("read-status-code \"SANE_STATUS_JAMMED\""),
                                QStringLiteral("read-status-code \"SANE_STATUS_CANCELLED\"")};
    for (int i = 0; i < 40; ++i) {
        device.setSettings({settings[i % 2]});
        // Now and then a page larger than the pipe the reader writes into.
        const int dpi = i % 4 == 3 ? 200 : 50;
        const scan::ScanResult result = scan::scanPage({QStringLiteral("test:0"), dpi, scan::ColourMode::Gray});
        ASSERT_EQ(result.status, i % 2 == 0 ? scan::Status::Failed : scan::Status::Cancelled) << i;
    }

    std::atomic<bool> done{false};
    std::thread probe([&done] {
        for (int size : {16, 4096, 1 << 20}) { std::free(std::malloc(size_t(size))); }
        if (locale_t locale = newlocale(LC_ALL_MASK, "C.UTF-8", nullptr)) { freelocale(locale); }
        if (void* sane = dlopen("libsane.so.1", RTLD_NOW)) { dlclose(sane); }
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!done) {
        ADD_FAILURE() << "a lock of the C library was left taken by a scan: the program would wait forever";
        // The program cannot end normally any more: its exit would wait for that lock too.
        std::fflush(stdout);
        std::_Exit(1);
    }
    probe.join();
}
