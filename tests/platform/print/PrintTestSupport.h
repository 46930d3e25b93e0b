#pragma once
// What the printing tests share: page formats, the recorded operations of a
// page by kind, and the program's printer object pointed at a test's output.

#include "platform/print/PrintDocument.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/PrinterObject.h"
#include "platform/print/TextMetrics.h"

#include <memory>
#include <vector>

namespace printtest {

// Letter paper with `margin` twips unprintable all round, at `dpi`.
inline print::PageFormat letter(int orientation = print::OrientationPortrait, double margin = 360, int dpi = 600)
{
    print::PageFormat format;
    format.paper = QPageSize(QPageSize::Letter);
    format.orientation = orientation;
    format.margins = QMarginsF(margin, margin, margin, margin);
    format.dpi = dpi;
    return format;
}

// A recording with metrics fixed per character and line: 10 twips a
// character per point (bold 11), 23 twips a line per point.
inline std::shared_ptr<print::RecordingOutput> recording(print::PageFormat format = letter())
{
    return std::make_shared<print::RecordingOutput>(format, std::make_shared<print::FixedTextMetrics>());
}

template <class Op>
std::vector<Op> opsOf(const print::Page& page)
{
    std::vector<Op> found;
    for (const print::PageOp& op : page.ops) {
        if (const Op* typed = std::get_if<Op>(&op)) { found.push_back(*typed); }
    }
    return found;
}

// The texts of a page in the order they were printed.
inline QStringList textsOf(const print::Page& page)
{
    QStringList texts;
    for (const print::TextOp& op : opsOf<print::TextOp>(page)) { texts.append(op.text); }
    return texts;
}

// The first text op that reads `text`, or nothing.
inline std::optional<print::TextOp> textOp(const print::Page& page, const QString& text)
{
    for (const print::TextOp& op : opsOf<print::TextOp>(page)) {
        if (op.text == text) { return op; }
    }
    return std::nullopt;
}

} // namespace printtest
