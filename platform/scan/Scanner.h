#pragma once
// Scanners through SANE: the devices the machine's SANE backends offer, and
// one page scanned from one of them as an image. Each call starts SANE and
// ends it again, so a scanner plugged in meanwhile is seen and nothing stays
// open between scans. A page is scanned in the helper program quenzar-scan,
// never in the program itself (see PageScan.h).
//
// Every outcome is one of four status codes, those the document viewer acts
// on: success, cancelled, the scanner could not be started, and any other
// failure. `detail` says in words what went wrong.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <functional>

namespace scan {

namespace Status {
constexpr int Success = 0;
constexpr int Cancelled = -8;
constexpr int InitError = -50;
constexpr int Failed = -1;
}

struct Device {
    // The name SANE opens it by ("test:0", "genesys:libusb:001:004").
    QString name;
    QString vendor;
    QString model;
    QString type;
    // What a person chooses it by: vendor, model and name.
    QString label() const;
};

struct DeviceList {
    int status = Status::Success;
    QList<Device> devices;
    QString detail;
};

enum class ColourMode { BlackAndWhite, Gray, Color };

struct ScanRequest {
    // The device's name; empty: the first device there is.
    QString device;
    int dpi = 200;
    ColourMode mode = ColourMode::BlackAndWhite;
};

struct ScanResult {
    int status = Status::Success;
    // The page: 1 bit (black and white), 8-bit gray or 24-bit colour, with the
    // scan's resolution. Null unless the status is Success.
    QImage image;
    QString detail;
};

// Whether SANE starts on this machine.
bool isInstalled();

// The devices of every configured backend.
DeviceList devices();

// Told how many bytes of how many (-1: not known yet) have come; answers false
// to cancel the scan, which then ends as Cancelled.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// Scans one page over the device's whole scan area, in the mode and at the
// resolution nearest to those asked for that the device offers.
ScanResult scanPage(const ScanRequest& request, const Progress& progress = {});

} // namespace scan
