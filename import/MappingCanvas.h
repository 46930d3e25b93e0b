#pragma once
// The lines of the mappings, drawn over the wizard's first page: a graphics
// view laid over the whole page that lets every mouse event through to the
// lists and the page beneath it. Each mapping is the seven lines of its
// connector, two pixels wide, in its colour.

#include <QtWidgets/QGraphicsView>

namespace qximport {

class FieldMapper;

class MappingCanvas : public QGraphicsView {
    Q_OBJECT
public:
    explicit MappingCanvas(QWidget* page);

    // Draws the model's mappings and the one being drawn.
    void sync(const FieldMapper& model);
    // The line items drawn now, for tests: one per line, named in data(0).
    QList<QGraphicsItem*> lineItems() const;

    static constexpr double TwipsPerPixel = 15.0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGraphicsScene m_scene;
};

} // namespace qximport
