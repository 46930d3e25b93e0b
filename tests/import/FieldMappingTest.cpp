// The mapping model: the automatic mapping of fields of equal names, mappings drawn by
// hand with their checks and questions, removing them, the seven lines of a
// connector and the ends of mappings whose rows are scrolled out of view.

#include "import/FieldMapping.h"
#include "import/modFieldMapper.h"
#include "platform/runtime/MessageService.h"

#include <gtest/gtest.h>

using namespace qximport;

namespace {

struct F {
    const char* name;
    int type;
    long size;
};

QStringList linesOf(std::initializer_list<F> fields)
{
    QStringList lines;
    for (const F& f : fields) { lines.append(fieldLine(f.name, f.type, f.size)); }
    return lines;
}

// Two lists side by side as the window lays them out at its design size.
void layOut(FieldMapper& m, const QStringList& from, const QStringList& to)
{
    m.list(ListSide::Source) = {240, 1800, 3735, 2370, 0, -1, from};
    m.list(ListSide::Target) = {5160, 1800, 3735, 2370, 0, -1, to};
    m.sourceAnchorX = 240 + 3735;
    m.targetAnchorX = 5160;
    m.visibleRows = 10;
    m.NextColor = [] { return 0x123456u; };
}

QList<std::pair<int, int>> pairsOf(const FieldMapper& m)
{
    QList<std::pair<int, int>> pairs;
    for (const auto& mapping : m.mappings()) { pairs.append({mapping.connector->Index1, mapping.connector->Index2}); }
    return pairs;
}

// The page height of the centre of a list's row.
double rowY(const FieldMapper& m, ListSide side, int row)
{
    return m.list(side).top + 100 + row * FieldMapper::RowPitch;
}

// Presses on a source row, drags to a target row and lets go there.
void drawMapping(FieldMapper& m, int sourceRow, int targetRow)
{
    m.moveOverList(ListSide::Source, 1000, rowY(m, ListSide::Source, sourceRow));
    m.leftPressOnList(ListSide::Source, 1000, rowY(m, ListSide::Source, sourceRow));
    m.moveOverWindow(4500, 2500);
    m.moveOverList(ListSide::Target, 6000, rowY(m, ListSide::Target, targetRow));
    m.releaseOverList(ListSide::Target, 6000, rowY(m, ListSide::Target, targetRow));
}

} // namespace

TEST(ImportAutoMap, MapsFieldsOfEqualNameWhateverTheirSizes)
{
    // A value too long for its field is named when the rows are verified, so
    // sizes never keep a field from its namesake.
    const QStringList from = linesOf({
        {"FirstName", 10, 50},                       // 0 -> 1
        {"CustNum", 7, 8},                          // 1 -> 0: a workbook's number onto the Long key
        {"LastName", 10, 255},                      // 2 -> 2: a workbook's text onto a shorter field
        {"City", 10, 30},                           // 3 -> 3: Text onto Memo
        {"Balance", 5, 8},                          // 4 -> 4: an unknown type of the same name
        {"AlternativePhoneNumberOne", 10, 20},     // 5 -> 5: equal in the first 21 characters
        {"comments", 12, 0},                        // 6 -> 6: names compare without regard to case
        {"ZipCode", 10, 10},                        // 7: no target of that name
        {"OrderDate", 8, 8},                        // 8: a date cannot go into a number
    });
    const QStringList to = linesOf({
        {"CustNum", 4, 4}, {"FirstName", 10, 50}, {"LastName", 10, 40}, {"City", 12, 0}, {"Balance", 5, 8},
        {"AlternativePhoneNumberTwo", 10, 20}, {"Comments", 12, 0}, {"OrderDate", 4, 4}});
    FieldMapper m;
    layOut(m, from, to);
    m.AutoMap();
    const QList<std::pair<int, int>> expected = {{0, 1}, {1, 0}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}};
    EXPECT_EQ(pairsOf(m), expected);
    // The source list has more rows: the keys are the source rows.
    QStringList keys;
    for (const auto& mapping : m.mappings()) { keys.append(mapping.key); }
    EXPECT_EQ(keys, QStringList({"0", "1", "2", "3", "4", "5", "6"}));
    // Each mapping runs from the source list's edge to the target list's, on its rows.
    const Connector& first = *m.mappings().first().connector;
    EXPECT_EQ(first.FromX, 3975);
    EXPECT_EQ(first.ToX, 5160);
    EXPECT_EQ(first.FromY, 1800 + 135);
    EXPECT_EQ(first.ToY, 1800 + 135 + 211);

    m.AutoMap();
    EXPECT_EQ(pairsOf(m), expected) << "a second run adds nothing";

    m.ClearLines();
    m.autoMapTicked = false;
    m.AutoMap();
    EXPECT_TRUE(m.mappings().isEmpty());
}

TEST(ImportAutoMap, KeysAreTheRowsOfTheLongerList)
{
    QStringList few, many;
    for (int i = 0; i < 12; ++i) { few.append(fieldLine(QStringLiteral("Field%1").arg(i), 10, 20)); }
    for (int i = 0; i < 30; ++i) { many.append(fieldLine(QStringLiteral("Field%1").arg(29 - i), 10, 20)); }
    FieldMapper m;
    layOut(m, few, many);
    m.AutoMap();
    ASSERT_EQ(m.mappings().size(), 12);
    EXPECT_EQ(m.mappings()[0].key, "29");  // Field0 stands on the last target row
    EXPECT_EQ(m.mappings()[0].connector->Index2, 29);
}

TEST(ImportMappingByHand, ChecksTypesAndSizesAndAsksWhereDataMayBeLost)
{
    const QStringList from = linesOf({{"Number", 3, 2}, {"Count", 4, 4}, {"Name", 10, 50}, {"Notes", 12, 0},
                                      {"Balance", 5, 8}, {"When", 8, 8}});
    const QStringList to = linesOf({{"Amount", 4, 4}, {"Small", 3, 2}, {"Short", 10, 40}, {"Long", 10, 50},
                                    {"Memo", 12, 0}, {"Money", 5, 8}, {"Stamp", 8, 8}});
    struct Case {
        int source;
        int target;
        QList<int> answers;    // answers to the questions asked, in order
        QStringList messages;  // the first words of each box shown
        bool mapped;
        bool workbook = false;  // a workbook's text columns have no size of their own
    };
    const QString loss = "This mapping may result in a loss of data";
    const QString size = "The size of the field you are mapping to is smaller";
    const QString refused = "The fields you are trying to map are not of compatible types.";
    const QList<Case> cases = {
        {0, 0, {}, {}, true},                               // Integer onto Long Integer
        {1, 1, {MsgAnswer::No}, {loss}, false},             // Long Integer onto Integer, declined
        {1, 1, {MsgAnswer::Yes}, {loss}, true},             // ... accepted
        {2, 2, {MsgAnswer::Yes}, {size}, true},             // Text 50 onto Text 40
        {2, 2, {}, {}, true, true},                         // ... from a workbook: no size question
        {1, 1, {MsgAnswer::No}, {loss}, false, true},       // ... but the type question all the same
        {2, 3, {}, {}, true},                               // Text 50 onto Text 50
        {2, 4, {}, {}, true},                               // Text onto Memo
        {3, 3, {MsgAnswer::No}, {loss}, false},             // Memo onto Text: the type question only
        {4, 5, {}, {refused}, false},                       // currency onto currency, by hand
        {5, 6, {}, {}, true},                               // Date/Time onto Date/Time
        {5, 0, {}, {refused}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("row %1 onto row %2").arg(c.source).arg(c.target).toStdString());
        ScopedScriptedMessages boxes;
        for (int a : c.answers) { boxes.queueAnswer(a); }
        FieldMapper m;
        layOut(m, from, to);
        m.sourceSizesKnown = !c.workbook;
        drawMapping(m, c.source, c.target);
        ASSERT_EQ(boxes.shown().size(), c.messages.size());
        for (int i = 0; i < c.messages.size(); ++i) { EXPECT_TRUE(boxes.shown()[i].text.startsWith(c.messages[i])); }
        if (c.mapped) {
            ASSERT_EQ(m.mappings().size(), 1);
            EXPECT_EQ(pairsOf(m).first(), std::make_pair(c.source, c.target));
            EXPECT_EQ(m.mappings().first().key, QString::number(c.target));  // the target list is longer
        } else {
            EXPECT_TRUE(m.mappings().isEmpty());
        }
        EXPECT_EQ(m.dragState(), 0);
        EXPECT_EQ(m.dragConnector(), nullptr);
    }
}

TEST(ImportMappingByHand, DrawingStatesAndRemovingMappings)
{
    ScopedScriptedMessages boxes;
    const QStringList lines = linesOf({{"A", 10, 10}, {"B", 10, 10}, {"C", 10, 10}});
    FieldMapper m;
    layOut(m, lines, lines);

    // Pressing starts a drawing from the source list, which then takes no events.
    m.leftPressOnList(ListSide::Source, 1000, rowY(m, ListSide::Source, 1));
    EXPECT_EQ(m.dragState(), 1);
    EXPECT_TRUE(m.listDisabled(ListSide::Source));
    EXPECT_FALSE(m.listDisabled(ListSide::Target));
    // The loose end follows the pointer, and snaps to a row over the other list.
    m.moveOverWindow(4500, 2600);
    EXPECT_EQ(m.dragConnector()->ToX, 4500);
    EXPECT_EQ(m.dragConnector()->ToY, 2600);
    m.moveOverList(ListSide::Target, 6000, rowY(m, ListSide::Target, 2));
    EXPECT_TRUE(m.dropPointer());
    EXPECT_EQ(m.dragConnector()->ToX, 5160);
    EXPECT_EQ(m.dragConnector()->ToY, 1800 + 135 + 2 * 211);
    // Letting go elsewhere keeps the drawing; a press on a target row completes it.
    m.releaseOnWindow(4500, 5000);
    EXPECT_EQ(m.dragState(), 1);
    m.leftPressOnList(ListSide::Target, 6000, rowY(m, ListSide::Target, 2));
    EXPECT_EQ(pairsOf(m), (QList<std::pair<int, int>>{{1, 2}}));
    EXPECT_EQ(m.dragState(), 0);

    // Letting go within the list the drawing began in drops it.
    m.leftPressOnList(ListSide::Source, 1000, rowY(m, ListSide::Source, 0));
    m.releaseOverList(ListSide::Source, 1000, rowY(m, ListSide::Source, 0));
    EXPECT_EQ(m.dragState(), 0);
    EXPECT_EQ(m.mappings().size(), 1);

    // A drawing from the target list onto a source row, the mirror image.
    m.leftPressOnList(ListSide::Target, 6000, rowY(m, ListSide::Target, 0));
    EXPECT_EQ(m.dragState(), 2);
    m.releaseOverList(ListSide::Source, 1000, rowY(m, ListSide::Source, 0));
    EXPECT_EQ(pairsOf(m), (QList<std::pair<int, int>>{{1, 2}, {0, 0}}));
    EXPECT_GT(m.mappings()[1].connector->FromX, m.mappings()[1].connector->ToX);

    // Starting on, or aiming at, a mapped row says so and changes nothing.
    EXPECT_TRUE(boxes.shown().isEmpty());
    m.leftPressOnList(ListSide::Source, 1000, rowY(m, ListSide::Source, 1));
    EXPECT_EQ(boxes.last().text, "A field has already been mapped here");
    EXPECT_EQ(boxes.last().buttons, MsgButtons::Exclamation);
    EXPECT_EQ(m.dragState(), 0);
    drawMapping(m, 2, 2);
    EXPECT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(m.mappings().size(), 2);

    // A right press removes the mapping of the current row, and only that one.
    m.moveOverList(ListSide::Target, 6000, rowY(m, ListSide::Target, 1));
    m.rightPressOnList(ListSide::Target);
    EXPECT_EQ(m.mappings().size(), 2);
    m.moveOverList(ListSide::Target, 6000, rowY(m, ListSide::Target, 2));
    m.rightPressOnList(ListSide::Target);
    EXPECT_EQ(pairsOf(m), (QList<std::pair<int, int>>{{0, 0}}));
}

TEST(ImportConnector, SevenLinesBetweenTheEnds)
{
    Connector c;
    c.Draw(1000, 500, 3000, 800, 2, 3, 0xFF);
    // a = 2000, b = 500, c = 500
    const std::array<LineSegment, 7> leftToRight = {{
        {1000, 500, 1500, 500}, {2500, 800, 3000, 800}, {1500, 500, 2500, 800},
        {3000, 867.5, 2950, 800}, {3000, 732.5, 2950, 800},
        {1000, 567.5, 1050, 500}, {1000, 432.5, 1050, 500}}};
    EXPECT_EQ(c.lines(), leftToRight);
    EXPECT_EQ(c.Index1, 2);
    EXPECT_EQ(c.Index2, 3);

    // From the right: a = 2002, a / 4 = 500.5 rounds to 500, so the right stub is 502.
    c.Draw(3002, 500, 1000, 800);
    const std::array<LineSegment, 7> rightToLeft = {{
        {3002, 500, 2500, 500}, {1500, 800, 1000, 800}, {2500, 500, 1500, 800},
        {1000, 867.5, 1050, 800}, {1000, 732.5, 1050, 800},
        {3002, 567.5, 2952, 500}, {3002, 432.5, 2952, 500}}};
    EXPECT_EQ(c.lines(), rightToLeft);
    EXPECT_EQ(c.Index1, 2) << "a zero index leaves the index";
    EXPECT_EQ(c.color(), 0xFFu);

    // Ends with one x are stored and move no line.
    c.Draw(2000, 100, 2000, 900, 0, 0, 0x77);
    EXPECT_EQ(c.FromY, 100);
    EXPECT_EQ(c.color(), 0x77u);
    EXPECT_EQ(c.lines(), rightToLeft);
}

TEST(ImportConnector, EndsOfRowsScrolledOutOfViewStandAtTheListEdge)
{
    QStringList lines;
    for (int i = 0; i < 20; ++i) { lines.append(fieldLine(QStringLiteral("F%1").arg(i), 10, 10)); }
    FieldMapper m;
    layOut(m, lines, lines);
    m.AutoMap();
    const Connector& row3 = *m.mappings()[3].connector;
    const Connector& row15 = *m.mappings()[15].connector;
    EXPECT_EQ(row15.FromY, 1800 + 2370) << "below the visible rows: the bottom edge";

    m.list(ListSide::Source).topIndex = 5;
    m.adjustSourceEnds();
    EXPECT_EQ(row3.FromY, 1800) << "above the visible rows: the top edge";
    EXPECT_EQ(row15.FromY, 1800 + 135 + 10 * 211);
    EXPECT_EQ(row3.ToY, 1800 + 135 + 3 * 211) << "the other end stays";

    m.list(ListSide::Source).topIndex = 0;
    m.ReDrawLines();
    EXPECT_EQ(row3.FromY, 1800 + 135 + 3 * 211);
}
