#pragma once
// Fonts of printed pages and the measuring of texts in them. Every length is
// in twips (1/1440 inch): a printed font is a QFont whose pixel size is its
// point size in twips, so that text measured with it and text drawn with it on
// a device scaled from twips to its own pixels take exactly the same room.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QFont>
#include <memory>

namespace print {

// The font of printed text: family ("arial" resolves to a metric-compatible
// family), size in points (kept to 1/20 point), bold.
QFont printFont(const QString& family, double points, bool bold);
// The point size of a printed font.
double pointSize(const QFont& font);

// Measures texts in a printed font, in twips.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    // The advance of the text's widest line.
    virtual double width(const QFont& font, const QString& text) const = 0;
    // The height of one line times the number of lines; the empty text is one line.
    virtual double height(const QFont& font, const QString& text) const = 0;
    // The distance from a line's top to its baseline.
    virtual double ascent(const QFont& font) const = 0;
};

// The font's own metrics, as the device draws its outlines.
class FontTextMetrics : public TextMetrics {
public:
    FontTextMetrics();
    ~FontTextMetrics() override;
    double width(const QFont& font, const QString& text) const override;
    double height(const QFont& font, const QString& text) const override;
    double ascent(const QFont& font) const override;

private:
    struct Cache;
    std::unique_ptr<Cache> m_cache;
};

// Metrics that do not depend on any font file, for layouts checked to the
// twip: every character is `charWidth` twips wide per point of size (bold ones
// `boldCharWidth`), every line `lineHeight` twips per point high, with the
// baseline at 4/5 of it.
class FixedTextMetrics : public TextMetrics {
public:
    explicit FixedTextMetrics(double charWidth = 10, double lineHeight = 23, double boldCharWidth = 11)
        : m_charWidth(charWidth), m_lineHeight(lineHeight), m_boldCharWidth(boldCharWidth)
    {
    }
    double width(const QFont& font, const QString& text) const override;
    double height(const QFont& font, const QString& text) const override;
    double ascent(const QFont& font) const override;

private:
    double m_charWidth;
    double m_lineHeight;
    double m_boldCharWidth;
};

// The lines of a text (CR LF, CR and LF each end a line) and their number.
QStringList splitLines(const QString& text);
int lineCount(const QString& text);

} // namespace print
