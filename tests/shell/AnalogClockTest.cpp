#include "shell/AnalogClock.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QTimer>
#include <gtest/gtest.h>

namespace {

TEST(AnalogClock, HandAnglesForATableOfTimes)
{
    struct Case {
        QTime time;
        int hour;
        int minute;
    };
    const Case cases[] = {
        {QTime(3, 0), -90, -180},    // hour hand to three
        {QTime(6, 0), 0, -180},      // straight down
        {QTime(12, 0), 180, -180},   // straight up
        {QTime(0, 0), -180, -180},   // straight up too
        {QTime(9, 0), 90, -180},     // to nine
        {QTime(15, 0), 270, -180},   // the afternoon turns on past a full circle
        {QTime(1, 1), -150, -174},   // half a minute rounds to the even 0
        {QTime(1, 3), -148, -162},   // 1.5 rounds to 2
        {QTime(1, 5), -148, -150},   // 2.5 rounds to 2
        {QTime(1, 7), -146, -138},   // 3.5 rounds to 4
        {QTime(1, 30), -135, 0},     // minute hand straight down
        {QTime(23, 59, 59), 540, 174},
    };
    for (const Case& c : cases) {
        const ClockHandAngles angles = clockHandAngles(c.time);
        EXPECT_EQ(angles.hour, c.hour) << c.time.toString().toStdString();
        EXPECT_EQ(angles.minute, c.minute) << c.time.toString().toStdString();
    }
}

TEST(AnalogClock, HandEndsPointWhereTheAnglesSay)
{
    struct Case {
        int angle;
        double length;
        QPointF end;
    };
    constexpr int d = 27;
    const Case cases[] = {
        {-90, 0.55, {d + 0.55 * d, d}},  // three o'clock
        {0, 0.55, {d, d + 0.55 * d}},    // six
        {180, 0.8, {d, d - 0.8 * d}},    // twelve
        {90, 0.8, {d - 0.8 * d, d}},     // nine
    };
    for (const Case& c : cases) {
        const QPointF end = clockHandEnd(c.angle, d, c.length);
        EXPECT_NEAR(end.x(), c.end.x(), 1e-4) << c.angle;
        EXPECT_NEAR(end.y(), c.end.y(), 1e-4) << c.angle;
    }
}

TEST(AnalogClock, RoundsHalvesToEven)
{
    const std::pair<double, int> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {26.5, 26}, {27.0, 27},
                                            {2.49, 2}, {2.51, 3}, {-0.5, 0}, {-1.5, -2}};
    for (const auto& [value, expected] : cases) { EXPECT_EQ(roundHalfEven(value), expected) << value; }
}

// A surface that records what the clock does to it.
class RecordingSurface : public ClockSurface {
public:
    void clearDrawings() override { calls << QStringLiteral("clear"); }
    void setPenWidth(double width) override { calls << QStringLiteral("width %1").arg(width); }
    void setPenColor(const QColor& color) override
    {
        pen = color;
        calls << QStringLiteral("color %1").arg(color.name());
    }
    QColor penColor() const override { return pen; }
    void drawLine(const QPointF& from, const QPointF& to) override
    {
        calls << QStringLiteral("line %1,%2 %3,%4").arg(from.x()).arg(from.y()).arg(qRound(to.x())).arg(qRound(to.y()));
    }
    void drawPoint(const QPointF& at, const QColor& color) override
    {
        calls << QStringLiteral("point %1,%2 %3").arg(at.x()).arg(at.y()).arg(color.name());
    }
    QStringList calls;
    QColor pen;
};

TEST(AnalogClock, PaintsBothHandsAndTheHubOncePerSecond)
{
    clClock clock;
    clock.setDiameter(54 / 2.0);
    RecordingSurface surface;

    EXPECT_FALSE(clock.PaintHands(surface, QTime(0, 0, 0))) << "the first paint at midnight draws nothing";
    EXPECT_TRUE(surface.calls.isEmpty());

    ASSERT_TRUE(clock.PaintHands(surface, QTime(3, 0, 0, 250)));
    const QStringList expected = {
        "clear", "width 1.5", "color #808000",
        "line 27,27 42,27",  // hour hand to three, 0.55 of 27
        "width 1",
        "line 27,27 27,5",   // minute hand up, 0.8 of 27
        "width 6", "point 27,27 #808000",
    };
    EXPECT_EQ(surface.calls, expected);

    surface.calls.clear();
    EXPECT_FALSE(clock.PaintHands(surface, QTime(3, 0, 0, 900))) << "the same second is not painted again";
    EXPECT_TRUE(surface.calls.isEmpty());
    EXPECT_TRUE(clock.PaintHands(surface, QTime(3, 0, 1)));
}

TEST(AnalogClock, TheWidgetShowsTheHandsAndTicksEverySixSeconds)
{
    AnalogClock widget;
    EXPECT_EQ(widget.objectName(), QStringLiteral("picClock"));
    EXPECT_EQ(widget.size(), QSize(54, 54));
    EXPECT_EQ(widget.clock().diameter, 27);
    EXPECT_EQ(widget.timer()->interval(), 6000);
    EXPECT_TRUE(widget.timer()->isActive());
    if (QTime::currentTime().hour() != 0 || QTime::currentTime().minute() != 0) {
        ASSERT_EQ(widget.strokes().size(), 3);
        EXPECT_EQ(widget.strokes().at(0).width, 2) << "the hour hand's 1.5 rounds to 2 pixels";
        EXPECT_EQ(widget.strokes().at(1).width, 1);
        EXPECT_EQ(widget.strokes().at(2).width, 6);
        EXPECT_EQ(widget.strokes().at(2).color, clClock::handColor());
    }
    widget.grab();  // paints face and hands without complaint
}

} // namespace
