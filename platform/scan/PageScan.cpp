#include "platform/scan/PageScan.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <QtCore/QByteArray>
#include <QtCore/QStringList>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include <poll.h>

namespace scan {

// One open device, closed when it goes.
class OpenDevice {
public:
    explicit OpenDevice(SANE_Handle handle) : m_handle(handle) {}
    ~OpenDevice()
    {
        if (m_scanning) { sane_cancel(m_handle); }
        sane_close(m_handle);
    }
    OpenDevice(const OpenDevice&) = delete;
    OpenDevice& operator=(const OpenDevice&) = delete;
    SANE_Handle handle() const { return m_handle; }
    void setScanning(bool scanning) { m_scanning = scanning; }

private:
    SANE_Handle m_handle;
    bool m_scanning = false;
};

namespace {

// The option of that name and its number; none when the device has no such
// option or it is inactive now.
std::optional<std::pair<SANE_Int, const SANE_Option_Descriptor*>> option(SANE_Handle h, const char* name)
{
    SANE_Int count = 0;
    if (sane_control_option(h, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD) { return {}; }
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
        if (d && d->name && std::strcmp(d->name, name) == 0) {
            if (!SANE_OPTION_IS_ACTIVE(d->cap) || !SANE_OPTION_IS_SETTABLE(d->cap)) { return {}; }
            return std::make_pair(i, d);
        }
    }
    return {};
}

QStringList stringChoices(const SANE_Option_Descriptor* d)
{
    QStringList out;
    if (d->type == SANE_TYPE_STRING && d->constraint_type == SANE_CONSTRAINT_STRING_LIST) {
        for (const SANE_String_Const* s = d->constraint.string_list; *s; ++s) { out.append(QString::fromUtf8(*s)); }
    }
    return out;
}

bool setString(SANE_Handle h, const char* name, const QString& value)
{
    const auto o = option(h, name);
    if (!o || o->second->type != SANE_TYPE_STRING) { return false; }
    QByteArray buffer = value.toUtf8();
    buffer.resize(std::max<qsizetype>(o->second->size, buffer.size() + 1), '\0');
    return sane_control_option(h, o->first, SANE_ACTION_SET_VALUE, buffer.data(), nullptr) == SANE_STATUS_GOOD;
}

// Numbers are SANE words: whole numbers, or fixed-point for SANE_TYPE_FIXED.
double fromWord(const SANE_Option_Descriptor* d, SANE_Word w)
{
    return d->type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : double(w);
}

SANE_Word toWord(const SANE_Option_Descriptor* d, double v)
{
    return d->type == SANE_TYPE_FIXED ? SANE_FIX(v) : SANE_Word(std::lround(v));
}

// The allowed value of a number option nearest to `wanted`; `extreme` -1 or 1
// asks for the least or greatest allowed value instead.
std::optional<SANE_Word> allowedWord(const SANE_Option_Descriptor* d, double wanted, int extreme = 0)
{
    if (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) { return {}; }
    if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
        const SANE_Range* r = d->constraint.range;
        if (extreme < 0) { return r->min; }
        if (extreme > 0) { return r->max; }
        SANE_Word w = std::clamp(toWord(d, wanted), r->min, r->max);
        if (r->quant > 0) { w = r->min + (w - r->min) / r->quant * r->quant; }
        return w;
    }
    if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
        const SANE_Word* list = d->constraint.word_list;
        std::optional<SANE_Word> best;
        for (SANE_Word i = 1; i <= list[0]; ++i) {
            const SANE_Word w = list[i];
            if (!best) { best = w; continue; }
            const double v = fromWord(d, w);
            const double b = fromWord(d, *best);
            if ((extreme < 0 && v < b) || (extreme > 0 && v > b)
                || (extreme == 0 && std::abs(v - wanted) < std::abs(b - wanted))) {
                best = w;
            }
        }
        return best;
    }
    if (extreme != 0) { return {}; }
    return toWord(d, wanted);
}

bool setNumber(SANE_Handle h, const char* name, double wanted, int extreme = 0)
{
    const auto o = option(h, name);
    if (!o || o->second->size != sizeof(SANE_Word)) { return false; }
    const std::optional<SANE_Word> w = allowedWord(o->second, wanted, extreme);
    if (!w) { return false; }
    SANE_Word value = *w;
    return sane_control_option(h, o->first, SANE_ACTION_SET_VALUE, &value, nullptr) == SANE_STATUS_GOOD;
}

std::optional<double> number(SANE_Handle h, const char* name)
{
    SANE_Int count = 0;
    if (sane_control_option(h, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD) { return {}; }
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
        if (d && d->name && std::strcmp(d->name, name) == 0 && d->size == sizeof(SANE_Word)
            && (d->type == SANE_TYPE_INT || d->type == SANE_TYPE_FIXED)) {
            SANE_Word w = 0;
            if (sane_control_option(h, i, SANE_ACTION_GET_VALUE, &w, nullptr) != SANE_STATUS_GOOD) { return {}; }
            return fromWord(d, w);
        }
    }
    return {};
}

bool depthAllowed(SANE_Handle h, int depth)
{
    const auto o = option(h, SANE_NAME_BIT_DEPTH);
    if (!o) { return false; }
    const std::optional<SANE_Word> w = allowedWord(o->second, depth);
    return w && *w == depth;
}

// Sets the device's mode for the colour mode asked for. Answers whether the
// scan must still be made black and white here (the device offers only gray).
bool chooseMode(SANE_Handle h, ColourMode mode)
{
    const auto o = option(h, SANE_NAME_SCAN_MODE);
    const QStringList modes = o ? stringChoices(o->second) : QStringList();
    const auto pick = [&modes](const QStringList& wanted) -> QString {
        for (const QString& w : wanted) {
            for (const QString& m : modes) {
                if (m.compare(w, Qt::CaseInsensitive) == 0) { return m; }
            }
        }
        return {};
    };
    const QString gray = pick({QStringLiteral("Gray"), QStringLiteral("Grayscale"), QStringLiteral("Gray8")});
    switch (mode) {
    case ColourMode::BlackAndWhite: {
        const QString bilevel = pick({QStringLiteral("Lineart"), QStringLiteral("Binary"),
                                      QStringLiteral("Black & White"), QStringLiteral("Black and White")});
        if (!bilevel.isEmpty()) {
            setString(h, SANE_NAME_SCAN_MODE, bilevel);
            return false;
        }
        if (!gray.isEmpty()) { setString(h, SANE_NAME_SCAN_MODE, gray); }
        if (depthAllowed(h, 1)) {
            setNumber(h, SANE_NAME_BIT_DEPTH, 1);
            return false;
        }
        setNumber(h, SANE_NAME_BIT_DEPTH, 8);
        return true;
    }
    case ColourMode::Gray:
        if (!gray.isEmpty()) { setString(h, SANE_NAME_SCAN_MODE, gray); }
        setNumber(h, SANE_NAME_BIT_DEPTH, 8);
        return false;
    case ColourMode::Color: {
        const QString colour = pick({QStringLiteral("Color"), QStringLiteral("Colour"), QStringLiteral("RGB")});
        if (!colour.isEmpty()) { setString(h, SANE_NAME_SCAN_MODE, colour); }
        setNumber(h, SANE_NAME_BIT_DEPTH, 8);
        return false;
    }
    }
    return false;
}

struct Frame {
    SANE_Parameters parameters{};
    QByteArray data;
};

// Waits for the frame's first data before the first read: a read that fails
// at once would end the scan while a backend's reader thread is still starting
// (inside its first allocation), where its cancel most often leaves a lock
// taken (see PageScan.h) and the helper program waiting until its owner ends
// it. A backend that gives no descriptor to wait on is read at once; one
// slower than the wait is read as it comes.
void waitForFirstData(SANE_Handle handle)
{
    constexpr int kLongestWaitMs = 5000;
    SANE_Int fd = -1;
    if (sane_get_select_fd(handle, &fd) != SANE_STATUS_GOOD || fd < 0) { return; }
    pollfd ready{fd, POLLIN, 0};
    while (::poll(&ready, 1, kLongestWaitMs) < 0 && errno == EINTR) {}
}

// One frame's bytes up to its end; the status of the read that ended it.
SANE_Status readFrame(OpenDevice& device, Frame& frame, const Progress& progress, qint64& done, qint64 total,
                      bool& cancelAsked)
{
    waitForFirstData(device.handle());
    std::vector<SANE_Byte> buffer(64 * 1024);
    for (;;) {
        SANE_Int length = 0;
        const SANE_Status status = sane_read(device.handle(), buffer.data(), SANE_Int(buffer.size()), &length);
        if (status == SANE_STATUS_EOF) { return SANE_STATUS_GOOD; }
        if (status != SANE_STATUS_GOOD) { return status; }
        frame.data.append(reinterpret_cast<const char*>(buffer.data()), length);
        done += length;
        if (progress && !cancelAsked && !progress(done, total)) {
            cancelAsked = true;
            sane_cancel(device.handle());
        }
    }
}

int frameLines(const Frame& f)
{
    if (f.parameters.lines > 0) { return f.parameters.lines; }
    return f.parameters.bytes_per_line > 0 ? int(f.data.size() / f.parameters.bytes_per_line) : 0;
}

// A 16-bit sample (the machine's byte order) as 8 bits.
inline uchar high(const uchar* row, int sample)
{
    quint16 v;
    std::memcpy(&v, row + 2 * sample, 2);
    return uchar(v >> 8);
}

QImage toImage(const std::vector<Frame>& frames, QString& detail)
{
    const Frame& first = frames.front();
    const SANE_Parameters& p = first.parameters;
    const int width = p.pixels_per_line;
    const int lines = frameLines(first);
    if (width <= 0 || lines <= 0) {
        detail = QStringLiteral("The scanner sent no picture.");
        return {};
    }
    const auto rowOf = [](const Frame& f, int y) {
        return reinterpret_cast<const uchar*>(f.data.constData()) + qsizetype(y) * f.parameters.bytes_per_line;
    };
    if (p.format == SANE_FRAME_GRAY && p.depth == 1) {
        QImage image(width, lines, QImage::Format_Mono);
        // A set bit is black.
        image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        const int bytes = std::min<int>(p.bytes_per_line, int(image.bytesPerLine()));
        for (int y = 0; y < lines; ++y) { std::memcpy(image.scanLine(y), rowOf(first, y), bytes); }
        return image;
    }
    if (p.format == SANE_FRAME_GRAY && (p.depth == 8 || p.depth == 16)) {
        QImage image(width, lines, QImage::Format_Grayscale8);
        for (int y = 0; y < lines; ++y) {
            const uchar* in = rowOf(first, y);
            uchar* out = image.scanLine(y);
            for (int x = 0; x < width; ++x) { out[x] = p.depth == 8 ? in[x] : high(in, x); }
        }
        return image;
    }
    if (p.format == SANE_FRAME_RGB && (p.depth == 8 || p.depth == 16)) {
        QImage image(width, lines, QImage::Format_RGB888);
        for (int y = 0; y < lines; ++y) {
            const uchar* in = rowOf(first, y);
            uchar* out = image.scanLine(y);
            for (int s = 0; s < 3 * width; ++s) { out[s] = p.depth == 8 ? in[s] : high(in, s); }
        }
        return image;
    }
    if ((p.format == SANE_FRAME_RED || p.format == SANE_FRAME_GREEN || p.format == SANE_FRAME_BLUE)
        && (p.depth == 8 || p.depth == 16)) {
        QImage image(width, lines, QImage::Format_RGB888);
        image.fill(Qt::black);
        for (const Frame& f : frames) {
            const int channel = f.parameters.format == SANE_FRAME_RED ? 0 : f.parameters.format == SANE_FRAME_GREEN ? 1 : 2;
            const int rows = std::min(lines, frameLines(f));
            for (int y = 0; y < rows; ++y) {
                const uchar* in = rowOf(f, y);
                uchar* out = image.scanLine(y);
                for (int x = 0; x < std::min(width, f.parameters.pixels_per_line); ++x) {
                    out[3 * x + channel] = f.parameters.depth == 8 ? in[x] : high(in, x);
                }
            }
        }
        return image;
    }
    detail = QStringLiteral("The scanner sent a picture of a kind that cannot be read (format %1, %2 bits).")
                 .arg(p.format)
                 .arg(p.depth);
    return {};
}

} // namespace

QString statusText(int saneStatus)
{
    return QString::fromLocal8Bit(sane_strstatus(SANE_Status(saneStatus)));
}

SaneSession::SaneSession() : m_status(sane_init(nullptr, nullptr)) {}

SaneSession::~SaneSession()
{
    if (started()) { sane_exit(); }
}

bool SaneSession::started() const { return m_status == SANE_STATUS_GOOD; }

// The device is closed before SANE ends.
struct PageScan::Open {
    std::optional<SaneSession> session;
    std::optional<OpenDevice> device;
};

PageScan::PageScan() : m_open(std::make_unique<Open>()) {}

PageScan::~PageScan()
{
    m_open->device.reset();
    m_open->session.reset();
}

ScanResult PageScan::run(const ScanRequest& request, const Progress& progress)
{
    ScanResult result;
    const auto fail = [&result](int status, const QString& detail) {
        result.status = status;
        result.detail = detail;
        result.image = QImage();
        return result;
    };

    const SaneSession& session = m_open->session.emplace();
    if (!session.started()) { return fail(Status::InitError, statusText(session.status())); }

    QByteArray name = request.device.toUtf8();
    if (name.isEmpty()) {
        const SANE_Device** list = nullptr;
        if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list || !list[0]) {
            return fail(Status::InitError, QStringLiteral("No scanner was found."));
        }
        name = QByteArray(list[0]->name);
    }
    SANE_Handle handle = nullptr;
    const SANE_Status opened = sane_open(name.constData(), &handle);
    if (opened != SANE_STATUS_GOOD) {
        return fail(Status::InitError, QStringLiteral("%1: %2").arg(QString::fromUtf8(name), statusText(opened)));
    }
    OpenDevice& device = m_open->device.emplace(handle);

    const bool thresholdHere = chooseMode(handle, request.mode);
    setNumber(handle, SANE_NAME_SCAN_RESOLUTION, request.dpi);
    // The whole scan area.
    setNumber(handle, SANE_NAME_SCAN_TL_X, 0, -1);
    setNumber(handle, SANE_NAME_SCAN_TL_Y, 0, -1);
    setNumber(handle, SANE_NAME_SCAN_BR_X, 0, 1);
    setNumber(handle, SANE_NAME_SCAN_BR_Y, 0, 1);
    const double dpi = number(handle, SANE_NAME_SCAN_RESOLUTION).value_or(request.dpi);

    std::vector<Frame> frames;
    qint64 done = 0;
    bool cancelAsked = false;
    for (;;) {
        const SANE_Status started = sane_start(handle);
        device.setScanning(true);
        if (started == SANE_STATUS_CANCELLED) { return fail(Status::Cancelled, statusText(started)); }
        if (started != SANE_STATUS_GOOD) { return fail(Status::Failed, statusText(started)); }
        Frame frame;
        if (sane_get_parameters(handle, &frame.parameters) != SANE_STATUS_GOOD) {
            return fail(Status::Failed, QStringLiteral("The scanner did not say what it sends."));
        }
        const qint64 total = frame.parameters.lines > 0
                                 ? done + qint64(frame.parameters.lines) * frame.parameters.bytes_per_line
                                 : -1;
        const SANE_Status read = readFrame(device, frame, progress, done, total, cancelAsked);
        if (read == SANE_STATUS_CANCELLED || cancelAsked) { return fail(Status::Cancelled, statusText(SANE_STATUS_CANCELLED)); }
        if (read != SANE_STATUS_GOOD) { return fail(Status::Failed, statusText(read)); }
        const bool last = frame.parameters.last_frame != 0;
        frames.push_back(std::move(frame));
        if (last || frames.size() >= 3) { break; }
    }

    QImage image = toImage(frames, result.detail);
    if (image.isNull()) { return fail(Status::Failed, result.detail); }
    if (thresholdHere) { image = image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither); }
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    result.status = Status::Success;
    result.image = image;
    return result;
}

} // namespace scan
