#pragma once
// The viewer's two kinds of imaging control: a page's thumbnail in the strip
// (one per member of the page set, clicked to select its page) and the large
// view, which shows a copy of one page to zoom and turn without touching the
// page itself.

#include <QtGui/QImage>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QWidget>

namespace imaging {

class ThumbnailControl : public QWidget {
    Q_OBJECT
public:
    ThumbnailControl(int index, QWidget* parent = nullptr);

    int index() const { return m_index; }
    const QImage& image() const { return m_image; }
    void setImage(const QImage& image);
    // 3: the selected page, drawn with a frame in the highlight colour; 0 otherwise.
    int selectionMark() const { return m_mark; }
    void setSelectionMark(int mark);

Q_SIGNALS:
    // Any mouse button pressed on it.
    void mouseDown(int index, Qt::MouseButton button);
    // A click: a mouse button let go over it, or Space or Enter (as the left button).
    void clicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_index;
    QImage m_image;
    QImage m_scaled;
    int m_mark = 0;
};

class LargeView : public QScrollArea {
    Q_OBJECT
public:
    explicit LargeView(QWidget* parent = nullptr);

    // A copy of a page; a null image clears the view.
    void setImage(const QImage& image);
    void clear() { setImage(QImage()); }
    // What the view shows, turned as it is.
    const QImage& image() const { return m_image; }
    bool hasImage() const { return !m_image.isNull(); }

    // 1 shows the image's pixels one to one.
    double zoom() const { return m_zoom; }
    void zoomToWidth();
    void zoomBy(double factor);
    // Turns the view's copy clockwise.
    void turn(int degrees);

    // How many times the view was turned by 90 degrees since its image was
    // set, modulo 4.
    int quarterTurns() const { return m_quarterTurns; }

private:
    void setZoom(double zoom);
    QWidget* m_canvas;
    QImage m_image;
    double m_zoom = 1;
    int m_quarterTurns = 0;
    friend class LargeViewCanvas;
};

} // namespace imaging
