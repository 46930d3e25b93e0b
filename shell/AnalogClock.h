#pragma once
// The desktop's small analogue clock: clClock computes and draws the hour and
// minute hands onto any drawing surface; AnalogClock is the picture box that
// shows the face and the hands and repaints them every 6000 ms.

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QTime>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

class QTimer;

// Hand directions in whole degrees: 180 (or -180) points to twelve o'clock,
// -90 to three, 0 to six and 90 to nine; the hands turn clockwise as the angle
// falls.
struct ClockHandAngles {
    qint16 hour = 0;
    qint16 minute = 0;
    friend bool operator==(const ClockHandAngles&, const ClockHandAngles&) = default;
};
ClockHandAngles clockHandAngles(const QTime& time);

// The end of a hand of `length` times the diameter, from the centre
// (diameter, diameter), with y growing downwards.
QPointF clockHandEnd(int angle, int diameter, double length);

// Rounds to the nearest whole number, halves to the even neighbour.
int roundHalfEven(double value);

// What the clock needs of a drawing surface.
class ClockSurface {
public:
    virtual ~ClockSurface() = default;
    // Removes everything drawn; the face picture stays.
    virtual void clearDrawings() = 0;
    // The pen width in pixels; a fraction is rounded to whole pixels.
    virtual void setPenWidth(double width) = 0;
    virtual void setPenColor(const QColor& color) = 0;
    virtual QColor penColor() const = 0;
    virtual void drawLine(const QPointF& from, const QPointF& to) = 0;
    virtual void drawPoint(const QPointF& at, const QColor& color) = 0;
};

class clClock {
public:
    // The hands' centre (x and y) and length unit, in the surface's units.
    qint16 diameter = 0;
    // Sets the diameter from a fractional value, halves to even.
    void setDiameter(double value) { diameter = qint16(roundHalfEven(value)); }

    // Draws the hands for the current time to the second. Nothing is drawn
    // when that second was the last one painted (the clock starts at midnight).
    void PaintHands(ClockSurface& container);
    // The same for a given time; true when the hands were drawn.
    bool PaintHands(ClockSurface& container, const QTime& now);

    // The colour of the hands and the hub: red 128, green 128, blue 0.
    static QColor handColor() { return QColor(128, 128, 0); }

private:
    QTime m_lastPainted = QTime(0, 0, 0);
};

// The clock's picture box: 54 by 54 pixels, the face as its picture, the
// hands drawn by its clClock at creation and on every tick of its timer.
class AnalogClock : public QWidget, public ClockSurface {
    Q_OBJECT
public:
    static constexpr int IntervalMs = 6000;
    static constexpr int FaceSize = 54;

    explicit AnalogClock(QWidget* parent = nullptr);
    ~AnalogClock() override;

    QSize sizeHint() const override { return QSize(FaceSize, FaceSize); }
    clClock& clock() { return m_clock; }
    QTimer* timer() const { return m_timer; }

    // Runs the clock's paint now (the timer's tick).
    void tick();

    // The drawings since the last clear, for the face to paint.
    struct Stroke {
        QPointF from;
        QPointF to;
        QColor color;
        int width = 1;
    };
    const QList<Stroke>& strokes() const { return m_strokes; }

    void clearDrawings() override;
    void setPenWidth(double width) override;
    void setPenColor(const QColor& color) override;
    QColor penColor() const override { return m_penColor; }
    void drawLine(const QPointF& from, const QPointF& to) override;
    void drawPoint(const QPointF& at, const QColor& color) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    clClock m_clock;
    QTimer* m_timer;
    QList<Stroke> m_strokes;
    QColor m_penColor = Qt::black;
    int m_penWidth = 1;
};
