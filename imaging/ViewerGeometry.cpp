#include "imaging/ViewerGeometry.h"

#include <algorithm>

namespace imaging {

using namespace ViewerDesign;

int windowWidthOf(int clientWidth)
{
    return clientWidth + (WindowWidth - ClientWidth);
}

int windowHeightOf(int clientHeight)
{
    return clientHeight + (WindowHeight - ClientHeight);
}

ViewerMeasures resized(const ViewerMeasures& current, int windowWidth, int windowHeight, bool minimized)
{
    ViewerMeasures out = current;
    if (minimized) { return out; }
    if (windowHeight > 5000) { out.largeViewHeight = LargeViewHeight - (WindowHeight - windowHeight); }
    if (windowWidth > 4000) { out.controlWidth = ControlWidth - (WindowWidth - windowWidth); }
    return out;
}

StripLayout stripLayout(int shownCount, int stripWidth, int scrollPosition)
{
    StripLayout out;
    const int cell = ThumbWidth + ThumbGap;
    const int content = ThumbLeft + shownCount * cell;
    out.scrollMaximum = std::max(0, content - stripWidth);
    out.pageStep = std::max(cell, stripWidth);
    out.singleStep = cell;
    const int offset = std::clamp(scrollPosition, 0, out.scrollMaximum);
    for (int i = 0; i < shownCount; ++i) { out.lefts.append(ThumbLeft + i * cell - offset); }
    return out;
}

int scrollToShow(int place, int shownCount, int stripWidth, int scrollPosition)
{
    const StripLayout layout = stripLayout(shownCount, stripWidth, 0);
    if (place < 0 || place >= shownCount) { return std::clamp(scrollPosition, 0, layout.scrollMaximum); }
    const int left = layout.lefts.at(place);
    int position = scrollPosition;
    if (left - position < 0) { position = left - ThumbLeft; }
    if (left + ThumbWidth - position > stripWidth) { position = left + ThumbWidth - stripWidth; }
    return std::clamp(position, 0, layout.scrollMaximum);
}

} // namespace imaging
