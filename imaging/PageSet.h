#pragma once
// The pages the viewer window holds: one member per page in an indexed set
// whose index is the page's number in the page table (`DocNum`). Member 0
// always exists; others are made when a stored row or a scan needs one, so
// numbers may have gaps (0, 2, 5) and keep them. A member may hold no image
// (member 0 after its page was deleted, a stored page that was empty): it is
// neither shown nor stored.
//
// Besides the members the set keeps the page count (rows read, plus pages
// scanned, less pages deleted), the row count at open, and which page is
// selected. Edits keep the images they replaced, so that Undo can put them back.

#include <QtCore/QList>
#include <QtGui/QImage>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace imaging {

class PageSet {
public:
    // How many edits of one page Undo reaches back.
    static constexpr int UndoDepth = 10;
    // Page numbers are 16-bit.
    static constexpr int HighestIndex = 32767;

    PageSet();

    // Member indexes, lowest first.
    QList<int> indexes() const;
    bool exists(int index) const { return m_members.count(index) != 0; }
    bool hasImage(int index) const;
    // The member's image; a null image for a member without one. Raises
    // "Control array element doesn't exist" (340) for no member.
    const QImage& image(int index) const;
    int highestIndex() const { return m_members.rbegin()->first; }

    // Members with an image, lowest index first: what is shown and stored.
    QList<int> shownIndexes() const;

    qint16 pageCount() const { return m_pageCount; }
    // The stored rows when the window loaded, less the pages deleted since;
    // none when the order had no rows.
    std::optional<long> rowCountAtOpen() const { return m_rowCountAtOpen; }
    void setRowCountAtOpen(long rows) { m_rowCountAtOpen = rows; }

    // One stored row: the member `docNum` (made when it is not 0) counts one
    // more page and takes the image (none for an empty one).
    void loadPage(int docNum, const QImage& image);

    // A scanned page: into a new member after the highest one while the set
    // holds pages, into member 0 when it holds none. The page is not selected.
    // Answers the member's index.
    int addScanned(const QImage& image);

    // The selected page: the member at the selected index, marked selected.
    std::optional<int> selected() const;
    // Selects a member (the selection mark moves to it).
    void select(int index);
    // The selection mark of a member: 3 for the selected one, 0 for others.
    int selectionMark(int index) const;

    // The selected page's place among the pages shown, counted from 1 as
    // "page n of m" names it; none when no shown page is selected.
    std::optional<int> selectedPosition() const;
    // Selects the shown page at that place (from 1); a place past the last
    // page selects the last. False, and nothing selected, when no page is shown.
    bool selectPosition(int position);

    // Deletes the selected page: member 0 loses its image, any other member
    // goes. One page and one row at open fewer; nothing is selected then.
    void deleteSelected();

    // Replaces the selected page's image by what `edit` makes of it; the image
    // it had is kept for Undo. Nothing happens without an image.
    void editSelected(const std::function<QImage(const QImage&)>& edit);
    // Puts back the selected page's image before its last edit; false when
    // there is none to put back.
    bool undoSelected();

private:
    struct Member {
        QImage image;
        std::vector<QImage> undo;
    };
    Member& member(int index);
    const Member& member(int index) const;

    std::map<int, Member> m_members;
    qint16 m_pageCount = 0;
    std::optional<long> m_rowCountAtOpen;
    int m_selectedIndex = 0;
    std::optional<int> m_marked;
};

} // namespace imaging
