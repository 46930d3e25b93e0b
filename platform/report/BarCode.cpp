#include "platform/report/BarCode.h"

#include "platform/report/ReportError.h"

#include <zint.h>

#include <memory>

namespace report {

namespace {

struct Symbology {
    const char* name;
    int id;
    bool square;
};

constexpr Symbology kSymbologies[] = {
    {"code128", BARCODE_CODE128, false}, {"code39", BARCODE_CODE39, false}, {"ean13", BARCODE_EANX, false},
    {"upca", BARCODE_UPCA, false},       {"i2of5", BARCODE_C25INTER, false}, {"qr", BARCODE_QRCODE, true},
    {"datamatrix", BARCODE_DATAMATRIX, true}, {"pdf417", BARCODE_PDF417, false},
};

const Symbology* find(const QString& name)
{
    for (const Symbology& s : kSymbologies) {
        if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0) { return &s; }
    }
    return nullptr;
}

struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

} // namespace

QStringList barCodeSymbologies()
{
    QStringList names;
    for (const Symbology& s : kSymbologies) { names.append(QLatin1String(s.name)); }
    return names;
}

bool isBarCodeSymbology(const QString& name)
{
    return find(name) != nullptr;
}

std::vector<QRectF> barCodeBars(const QString& symbology, const QString& data, const QRectF& area)
{
    const Symbology* kind = find(symbology);
    if (!kind) {
        raiseFormulaError(QStringLiteral("There is no bar code symbology named %1; there are %2.")
                              .arg(symbology, barCodeSymbologies().join(QStringLiteral(", "))));
    }
    std::vector<QRectF> bars;
    if (data.isEmpty() || area.isEmpty()) { return bars; }
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    symbol->symbology = kind->id;
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    symbol->output_options |= BARCODE_NO_QUIET_ZONES;
    symbol->input_mode = UNICODE_MODE;
    const QByteArray bytes = data.toUtf8();
    int error = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<int>(bytes.size()));
    if (error < ZINT_ERROR) { error = ZBarcode_Buffer_Vector(symbol.get(), 0); }
    if (error >= ZINT_ERROR || !symbol->vector || symbol->vector->width <= 0 || symbol->vector->height <= 0) {
        raiseFormulaError(QStringLiteral("The bar code %1 cannot hold \"%2\": %3")
                              .arg(QLatin1String(kind->name), data, QString::fromLatin1(symbol->errtxt)));
    }
    const zint_vector& v = *symbol->vector;
    double sx = area.width() / v.width;
    double sy = area.height() / v.height;
    QPointF origin = area.topLeft();
    if (kind->square) {
        sx = sy = std::min(sx, sy);
        origin += QPointF((area.width() - v.width * sx) / 2, (area.height() - v.height * sy) / 2);
    }
    for (const zint_vector_rect* r = v.rectangles; r; r = r->next) {
        if (r->colour > 0 && r->colour != 7) { continue; } // light modules stay paper
        bars.emplace_back(origin.x() + r->x * sx, origin.y() + r->y * sy, r->width * sx, r->height * sy);
    }
    return bars;
}

} // namespace report
