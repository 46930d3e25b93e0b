#include "platform/scan/ScanMessages.h"

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>
#include <cstring>

namespace scan::messages {

namespace {

constexpr quint8 kProgress = 1;
constexpr quint8 kResult = 2;
constexpr QDataStream::Version kVersion = QDataStream::Qt_6_0;

QByteArray framed(const QByteArray& body)
{
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    stream.setVersion(kVersion);
    stream << quint32(body.size());
    out.append(body);
    return out;
}

// The page as it is, bits and colour table and resolution: the helper hands
// on exactly what the scanner sent.
void writeImage(QDataStream& stream, const QImage& image)
{
    stream << bool(!image.isNull());
    if (image.isNull()) { return; }
    stream << qint32(image.width()) << qint32(image.height()) << qint32(image.format()) << image.colorTable()
           << qint32(image.dotsPerMeterX()) << qint32(image.dotsPerMeterY());
    const qsizetype lineBytes = image.bytesPerLine();
    stream << qint32(lineBytes);
    for (int y = 0; y < image.height(); ++y) {
        stream.writeRawData(reinterpret_cast<const char*>(image.constScanLine(y)), int(lineBytes));
    }
}

QImage readImage(QDataStream& stream)
{
    bool present = false;
    stream >> present;
    if (!present) { return {}; }
    qint32 width = 0;
    qint32 height = 0;
    qint32 format = 0;
    QList<QRgb> colours;
    qint32 dpmX = 0;
    qint32 dpmY = 0;
    qint32 lineBytes = 0;
    stream >> width >> height >> format >> colours >> dpmX >> dpmY >> lineBytes;
    if (stream.status() != QDataStream::Ok || width <= 0 || height <= 0 || format <= QImage::Format_Invalid
        || format >= QImage::NImageFormats || lineBytes <= 0) {
        return {};
    }
    QImage image(width, height, QImage::Format(format));
    if (image.isNull() || image.bytesPerLine() < lineBytes) { return {}; }
    for (int y = 0; y < height; ++y) {
        if (stream.readRawData(reinterpret_cast<char*>(image.scanLine(y)), lineBytes) != lineBytes) { return {}; }
    }
    image.setColorTable(colours);
    image.setDotsPerMeterX(dpmX);
    image.setDotsPerMeterY(dpmY);
    return image;
}

const char* modeName(ColourMode mode)
{
    switch (mode) {
    case ColourMode::Gray:
        return "gray";
    case ColourMode::Color:
        return "color";
    case ColourMode::BlackAndWhite:
        break;
    }
    return "bw";
}

} // namespace

QByteArray progress(qint64 done, qint64 total)
{
    QByteArray body;
    QDataStream stream(&body, QIODevice::WriteOnly);
    stream.setVersion(kVersion);
    stream << kProgress << done << total;
    return framed(body);
}

QByteArray result(const ScanResult& result)
{
    QByteArray body;
    QDataStream stream(&body, QIODevice::WriteOnly);
    stream.setVersion(kVersion);
    stream << kResult << qint32(result.status) << result.detail;
    writeImage(stream, result.image);
    return framed(body);
}

std::optional<Message> take(QByteArray& received)
{
    if (received.size() < qsizetype(sizeof(quint32))) { return std::nullopt; }
    quint32 size = 0;
    {
        QDataStream head(received);
        head.setVersion(kVersion);
        head >> size;
    }
    const qsizetype whole = qsizetype(sizeof(quint32)) + qsizetype(size);
    if (received.size() < whole) { return std::nullopt; }
    const QByteArray body = received.mid(sizeof(quint32), size);
    received.remove(0, whole);

    QDataStream stream(body);
    stream.setVersion(kVersion);
    quint8 kind = 0;
    stream >> kind;
    Message message;
    if (kind == kProgress) {
        stream >> message.done >> message.total;
        if (stream.status() == QDataStream::Ok) { return message; }
    } else if (kind == kResult) {
        message.kind = Message::Kind::Result;
        qint32 status = Status::Failed;
        stream >> status >> message.result.detail;
        message.result.status = status;
        message.result.image = readImage(stream);
        if (stream.status() == QDataStream::Ok
            && (status != Status::Success || !message.result.image.isNull())) {
            return message;
        }
    }
    message.kind = Message::Kind::Result;
    message.result = ScanResult{Status::Failed, QImage(), QStringLiteral("The scanning program sent what cannot be read.")};
    return message;
}

QStringList arguments(const ScanRequest& request)
{
    QStringList out{QString::number(request.dpi), QString::fromLatin1(modeName(request.mode))};
    if (!request.device.isEmpty()) { out.append(request.device); }
    return out;
}

std::optional<ScanRequest> request(const QStringList& arguments)
{
    if (arguments.size() < 2 || arguments.size() > 3) { return std::nullopt; }
    ScanRequest out;
    bool ok = false;
    out.dpi = arguments[0].toInt(&ok);
    if (!ok || out.dpi <= 0) { return std::nullopt; }
    const QString mode = arguments[1];
    if (mode == QLatin1String("bw")) {
        out.mode = ColourMode::BlackAndWhite;
    } else if (mode == QLatin1String("gray")) {
        out.mode = ColourMode::Gray;
    } else if (mode == QLatin1String("color")) {
        out.mode = ColourMode::Color;
    } else {
        return std::nullopt;
    }
    if (arguments.size() == 3) { out.device = arguments[2]; }
    return out;
}

} // namespace scan::messages
