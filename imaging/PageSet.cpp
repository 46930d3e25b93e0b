#include "imaging/PageSet.h"

#include "platform/runtime/AppError.h"

#include <algorithm>

namespace imaging {

namespace {

const QString PageSetSource = QStringLiteral("Pagelift");
constexpr long NoSuchElement = 340;

qint16 oneMore(qint16 count)
{
    if (count == 32767) { raiseRuntimeError(RuntimeError::Overflow, PageSetSource); }
    return qint16(count + 1);
}

} // namespace

PageSet::PageSet()
{
    m_members[0];
}

QList<int> PageSet::indexes() const
{
    QList<int> out;
    for (const auto& [index, member] : m_members) { out.append(index); }
    return out;
}

bool PageSet::hasImage(int index) const
{
    const auto it = m_members.find(index);
    return it != m_members.end() && !it->second.image.isNull();
}

PageSet::Member& PageSet::member(int index)
{
    const auto it = m_members.find(index);
    if (it == m_members.end()) {
        throw AppError(NoSuchElement, PageSetSource, QStringLiteral("Control array element '%1' doesn't exist").arg(index));
    }
    return it->second;
}

const PageSet::Member& PageSet::member(int index) const
{
    return const_cast<PageSet*>(this)->member(index);
}

const QImage& PageSet::image(int index) const
{
    return member(index).image;
}

QList<int> PageSet::shownIndexes() const
{
    QList<int> out;
    for (const auto& [index, member] : m_members) {
        if (!member.image.isNull()) { out.append(index); }
    }
    return out;
}

void PageSet::loadPage(int docNum, const QImage& image)
{
    if (docNum < 0 || docNum > HighestIndex) {
        throw AppError(NoSuchElement, PageSetSource, QStringLiteral("Control array element '%1' doesn't exist").arg(docNum));
    }
    m_pageCount = oneMore(m_pageCount);
    Member& m = m_members[docNum];
    m.image = image;
    m.undo.clear();
}

int PageSet::addScanned(const QImage& image)
{
    int index = 0;
    if (m_pageCount > 0) {
        index = highestIndex() + 1;
        if (index > HighestIndex) { raiseRuntimeError(RuntimeError::Overflow, PageSetSource); }
    }
    m_pageCount = oneMore(m_pageCount);
    Member& m = m_members[index];
    m.image = image;
    m.undo.clear();
    return index;
}

std::optional<int> PageSet::selected() const
{
    if (m_marked && *m_marked == m_selectedIndex && exists(m_selectedIndex)) { return m_selectedIndex; }
    return std::nullopt;
}

void PageSet::select(int index)
{
    member(index);
    m_selectedIndex = index;
    m_marked = index;
}

int PageSet::selectionMark(int index) const
{
    return m_marked && *m_marked == index ? 3 : 0;
}

std::optional<int> PageSet::selectedPosition() const
{
    const std::optional<int> index = selected();
    if (!index) { return std::nullopt; }
    const qsizetype at = shownIndexes().indexOf(*index);
    if (at < 0) { return std::nullopt; }
    return int(at) + 1;
}

bool PageSet::selectPosition(int position)
{
    const QList<int> shown = shownIndexes();
    if (shown.isEmpty()) {
        m_marked.reset();
        return false;
    }
    select(shown.at(std::clamp(position, 1, int(shown.size())) - 1));
    return true;
}

void PageSet::deleteSelected()
{
    const std::optional<int> index = selected();
    if (!index) { return; }
    if (*index == 0) {
        m_members[0] = Member{};
    } else {
        m_members.erase(*index);
    }
    if (m_rowCountAtOpen) { *m_rowCountAtOpen -= 1; }
    m_pageCount = qint16(m_pageCount - 1);
    m_marked.reset();
}

void PageSet::editSelected(const std::function<QImage(const QImage&)>& edit)
{
    const std::optional<int> index = selected();
    if (!index) { return; }
    Member& m = member(*index);
    if (m.image.isNull()) { return; }
    QImage result = edit(m.image);
    m.undo.push_back(m.image);
    if (m.undo.size() > size_t(UndoDepth)) { m.undo.erase(m.undo.begin()); }
    m.image = std::move(result);
}

bool PageSet::undoSelected()
{
    const std::optional<int> index = selected();
    if (!index) { return false; }
    Member& m = member(*index);
    if (m.undo.empty()) { return false; }
    m.image = m.undo.back();
    m.undo.pop_back();
    return true;
}

} // namespace imaging
