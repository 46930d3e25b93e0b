#pragma once
// The viewer window's measures, in twips (1440 to the inch): its design, how
// its controls follow the window's size, and where the page thumbnails sit in
// their strip. The window converts to pixels only to place its widgets.

#include <QtCore/QList>

namespace imaging {

namespace ViewerDesign {
// The window with its frame, caption and menu bar, and its client area.
constexpr int WindowWidth = 9600;
constexpr int WindowHeight = 7040;
constexpr int ClientWidth = 9480;
constexpr int ClientHeight = 6360;
// The thumbnail strip, its scroll bar and the large view share a left edge and a width.
constexpr int Left = 120;
constexpr int ControlWidth = 9255;
constexpr int StripTop = 120;
constexpr int StripHeight = 1815;
constexpr int ScrollTop = 1920;
constexpr int ScrollHeight = 255;
constexpr int LargeViewTop = 2235;
constexpr int LargeViewHeight = 4095;
// A thumbnail, and where the first one sits in the strip.
constexpr int ThumbWidth = 1335;
constexpr int ThumbHeight = 1575;
constexpr int ThumbLeft = 5;
constexpr int ThumbTop = 5;
// The room between two thumbnails side by side.
constexpr int ThumbGap = 105;
} // namespace ViewerDesign

// The measures the window's size decides.
struct ViewerMeasures {
    // The width of the strip, its scroll bar and the large view.
    int controlWidth = ViewerDesign::ControlWidth;
    int largeViewHeight = ViewerDesign::LargeViewHeight;
    bool operator==(const ViewerMeasures&) const = default;
};

// The window's size with frame, caption and menu bar for a client area, as
// the design has them.
int windowWidthOf(int clientWidth);
int windowHeightOf(int clientHeight);

// The resize steps: nothing for a minimized window; over 5000 twips high the
// large view's height is the window's height less 2945; over 4000 twips wide
// the width of the controls is the window's width less 345. Measures not
// changed stay as they were.
ViewerMeasures resized(const ViewerMeasures& current, int windowWidth, int windowHeight, bool minimized);

// Where the shown thumbnails sit in a strip of that width: side by side from
// the strip's left edge, the scroll bar's position moving them left.
struct StripLayout {
    // Each thumbnail's left edge in the strip, in the order shown.
    QList<int> lefts;
    // The scroll bar: 0 to `scrollMaximum`; enabled when that is not 0.
    int scrollMaximum = 0;
    int pageStep = 0;
    int singleStep = 0;
};
StripLayout stripLayout(int shownCount, int stripWidth, int scrollPosition);
// The scroll position nearest `scrollPosition` at which the thumbnail at
// `place` (from 0) of the strip stands wholly inside it.
int scrollToShow(int place, int shownCount, int stripWidth, int scrollPosition);

} // namespace imaging
