#include "platform/print/TextMetrics.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <QtGui/QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <optional>

namespace print {

QStringList splitLines(const QString& text)
{
    QString unified = text;
    unified.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return unified.split(QLatin1Char('\n'));
}

QFont printFont(const QString& family, double points, bool bold)
{
    QFont font(family);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 20))));
    font.setBold(bold);
    // Outlines as designed: the same advances at every device resolution,
    // each character its own advance (no kerning, no ligatures), so that a
    // longer text is never narrower than its start.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

double pointSize(const QFont& font)
{
    return font.pixelSize() / 20.0;
}

int lineCount(const QString& text)
{
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'))) { return 1; }
    return static_cast<int>(splitLines(text).size());
}

struct FontTextMetrics::Cache {
    // A printed report uses a handful of fonts; their metrics are kept.
    QHash<QString, std::shared_ptr<QFontMetricsF>> byFont;
    std::optional<QFont> lastFont;
    std::shared_ptr<QFontMetricsF> last;

    const QFontMetricsF& of(const QFont& font)
    {
        // The same font object again (the usual case) compares at once.
        if (last && *lastFont == font) { return *last; }
        auto& found = byFont[font.key()];
        if (!found) { found = std::make_shared<QFontMetricsF>(font); }
        lastFont = font;
        last = found;
        return *found;
    }
};

FontTextMetrics::FontTextMetrics() : m_cache(std::make_unique<Cache>()) {}
FontTextMetrics::~FontTextMetrics() = default;

double FontTextMetrics::width(const QFont& font, const QString& text) const
{
    const QFontMetricsF& metrics = m_cache->of(font);
    if (lineCount(text) == 1) { return metrics.horizontalAdvance(text); }
    double widest = 0;
    for (const QString& line : splitLines(text)) { widest = std::max(widest, metrics.horizontalAdvance(line)); }
    return widest;
}

double FontTextMetrics::height(const QFont& font, const QString& text) const
{
    return m_cache->of(font).height() * lineCount(text);
}

double FontTextMetrics::ascent(const QFont& font) const
{
    return m_cache->of(font).ascent();
}

double FixedTextMetrics::width(const QFont& font, const QString& text) const
{
    qsizetype longest = 0;
    for (const QString& line : splitLines(text)) { longest = std::max(longest, line.size()); }
    return static_cast<double>(longest) * (font.bold() ? m_boldCharWidth : m_charWidth) * pointSize(font);
}

double FixedTextMetrics::height(const QFont& font, const QString& text) const
{
    return m_lineHeight * pointSize(font) * lineCount(text);
}

double FixedTextMetrics::ascent(const QFont& font) const
{
    return m_lineHeight * pointSize(font) * 0.8;
}

} // namespace print
