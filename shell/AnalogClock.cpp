#include "shell/AnalogClock.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>

#include <cmath>

namespace {

// The degrees-to-radians factor the clock has always used.
constexpr double DegreesToRadians = 0.0174532922;
constexpr double HourHandLength = 0.55;
constexpr double MinuteHandLength = 0.8;

} // namespace

int roundHalfEven(double value)
{
    const double down = std::floor(value);
    const double fraction = value - down;
    if (fraction > 0.5) { return int(down) + 1; }
    if (fraction < 0.5) { return int(down); }
    return std::fmod(down, 2.0) == 0.0 ? int(down) : int(down) + 1;
}

ClockHandAngles clockHandAngles(const QTime& time)
{
    const int minuteAngle = 6 * time.minute() - 180;
    // Half the minute within the hour, in whole degrees.
    const int hourOffset = roundHalfEven(minuteAngle / 12.0 + 15);
    const int hourAngle = 30 * time.hour() - 180 + hourOffset;
    return {qint16(hourAngle), qint16(minuteAngle)};
}

QPointF clockHandEnd(int angle, int diameter, double length)
{
    const double d = diameter;
    const double x = (std::sin(-angle * DegreesToRadians) * d) * length + d;
    const double y = (std::cos(angle * DegreesToRadians) * d) * length + d;
    return {x, y};
}

void clClock::PaintHands(ClockSurface& container)
{
    PaintHands(container, QTime::currentTime());
}

bool clClock::PaintHands(ClockSurface& container, const QTime& now)
{
    const QTime t(now.hour(), now.minute(), now.second());
    if (t == m_lastPainted) { return false; }
    container.clearDrawings();

    const ClockHandAngles angles = clockHandAngles(t);
    const QPointF centre(diameter, diameter);
    container.setPenWidth(1.5);
    container.setPenColor(handColor());
    container.drawLine(centre, clockHandEnd(angles.hour, diameter, HourHandLength));
    container.setPenWidth(1);
    container.drawLine(centre, clockHandEnd(angles.minute, diameter, MinuteHandLength));
    container.setPenWidth(6);
    container.drawPoint(centre, container.penColor());

    m_lastPainted = t;
    return true;
}

AnalogClock::AnalogClock(QWidget* parent) : QWidget(parent), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("picClock"));
    setFixedSize(FaceSize, FaceSize);
    m_clock.setDiameter(contentsRect().width() / 2.0);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(IntervalMs);
    connect(m_timer, &QTimer::timeout, this, &AnalogClock::tick);
    tick();
    m_timer->start();
}

AnalogClock::~AnalogClock() = default;

void AnalogClock::tick()
{
    m_clock.PaintHands(*this);
}

void AnalogClock::clearDrawings()
{
    m_strokes.clear();
    update();
}

void AnalogClock::setPenWidth(double width)
{
    m_penWidth = std::max(1, int(std::lround(width)));
}

void AnalogClock::setPenColor(const QColor& color)
{
    m_penColor = color;
}

void AnalogClock::drawLine(const QPointF& from, const QPointF& to)
{
    m_strokes.append({from, to, m_penColor, m_penWidth});
    update();
}

void AnalogClock::drawPoint(const QPointF& at, const QColor& color)
{
    m_strokes.append({at, at, color, m_penWidth});
    update();
}

void AnalogClock::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The face: a white dial with a dark rim and the twelve hour marks.
    const QRectF dial = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const QPointF centre = dial.center();
    const double radius = dial.width() / 2;
    painter.setPen(QPen(QColor(40, 40, 40), 2));
    painter.setBrush(QColor(250, 250, 245));
    painter.drawEllipse(dial);
    for (int hour = 0; hour < 12; ++hour) {
        const double angle = hour * 30 * DegreesToRadians;
        const double inner = hour % 3 == 0 ? radius - 7 : radius - 5;
        const QPointF direction(std::sin(angle), -std::cos(angle));
        painter.setPen(QPen(QColor(40, 40, 40), hour % 3 == 0 ? 2 : 1));
        painter.drawLine(centre + direction * inner, centre + direction * (radius - 2));
    }

    for (const Stroke& stroke : std::as_const(m_strokes)) {
        painter.setPen(QPen(stroke.color, stroke.width, Qt::SolidLine, Qt::RoundCap));
        if (stroke.from == stroke.to) {
            painter.drawPoint(stroke.from);
        } else {
            painter.drawLine(stroke.from, stroke.to);
        }
    }
}
