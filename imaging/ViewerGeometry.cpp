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

} // namespace imaging
