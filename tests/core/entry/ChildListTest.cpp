// A header-and-lines window made of settings alone: an order header (COUNTER
// key) whose lines (the header's key and a typed line number) are a child list
// inside it. Save-the-header-first, Add, Edit (button and double-click),
// Delete with its question, the lines of one header only, the lines read again
// when a line window closes and across a re-open of the databases, and a
// failure shown in the box of the button's procedure.

#include "core/DatabaseReopen.h"
#include "core/WindowOpeners.h"
#include "core/controls/BoundBox.h"
#include "core/entry/ChildList.h"
#include "core/entry/EntryWindow.h"
#include "core/entry/RecordGrid.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/TableDef.h"
#include "platform/runtime/MessageService.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/WindowFixture.h"

#include <QtTest/QTest>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <gtest/gtest.h>

namespace {

const QString kSaveFirst = QStringLiteral("Please Save the Order First");
const QString kDeleteQuestion = QStringLiteral("Do you want to DELETE this Line?");

// The line window: its header's key comes from the opener, its number is typed.
class frmTestLineAdd : public EntryWindow {
    Q_OBJECT
public:
    static Settings lineSettings()
    {
        Settings s;
        s.windowName = QStringLiteral("frmTestLineAdd");
        s.table = QStringLiteral("tblTestLine");
        s.keys = {{QStringLiteral("OrderID"), KeyKind::Long, {}, {}, true, true},
                  {QStringLiteral("LineNum"), KeyKind::Integer, QStringLiteral("Please enter the Line Num"),
                   QStringLiteral("Line Num Required:")}};
        s.recordKind = QStringLiteral("Line");
        return s;
    }

    explicit frmTestLineAdd(QWidget* parent = nullptr) : EntryWindow(lineSettings(), parent)
    {
        auto* form = new QFormLayout(body());
        txtOrderID = boundTo(new QLineEdit(body()), "OrderID", "txtOrderID");
        txtLineNum = boundTo(new QLineEdit(body()), "LineNum", "txtLineNum");
        txtNote = boundTo(new QLineEdit(body()), "Note", "txtNote");
        form->addRow(QStringLiteral("Order:"), txtOrderID);
        form->addRow(QStringLiteral("Line:"), txtLineNum);
        form->addRow(QStringLiteral("Note:"), txtNote);
    }

    QLineEdit* txtOrderID = nullptr;
    QLineEdit* txtLineNum = nullptr;
    QLineEdit* txtNote = nullptr;
};

// The header window: its fields and the settings of its lines, nothing else.
class frmTestOrderAdd : public EntryWindow {
    Q_OBJECT
public:
    static Settings orderSettings()
    {
        Settings s;
        s.windowName = QStringLiteral("frmTestOrderAdd");
        s.table = QStringLiteral("tblTestOrder");
        s.keys = {{QStringLiteral("OrderID"), KeyKind::Long}};
        s.recordKind = QStringLiteral("Order");
        s.counterCode = QStringLiteral("OrderID");
        return s;
    }

    static ChildList::Settings linesSettings()
    {
        ChildList::Settings s;
        s.gridName = QStringLiteral("gridLines");
        s.caption = QStringLiteral("Lines");
        s.entryWindow = QStringLiteral("frmTestLineAdd");
        s.sql = QStringLiteral("SELECT * FROM [tblTestLine] WHERE [OrderID] = :OrderID ORDER BY [LineNum]");
        s.parentKeys = {QStringLiteral("OrderID")};
        s.rowKeys = {{QStringLiteral("LineNum"), KeyKind::Integer}};
        s.columns = {{QStringLiteral("LineNum"), QStringLiteral("Line"), GridColumns::Shown::Whole},
                     {QStringLiteral("Note"), QStringLiteral("Note")}};
        s.deleteTable = QStringLiteral("tblTestLine");
        s.deleteQuestion = kDeleteQuestion;
        s.saveParentFirst = kSaveFirst;
        s.saveParentFirstTitle = QStringLiteral("Save Data:");
        return s;
    }

    explicit frmTestOrderAdd(QWidget* parent = nullptr) : EntryWindow(orderSettings(), parent)
    {
        auto* layout = new QVBoxLayout(body());
        txtOrderID = boundTo(new QLineEdit(body()), "OrderID", "txtOrderID");
        txtName = boundTo(new QLineEdit(body()), "OrderName", "txtName");
        layout->addWidget(txtOrderID);
        layout->addWidget(txtName);
        lines = new ChildList(linesSettings(), *this, body());
        layout->addWidget(lines, 1);
    }

    bool PostLoad(std::shared_ptr<dao::Recordset>& rsIn) override
    {
        if (!EntryWindow::PostLoad(rsIn)) { return false; }
        lines->open();
        return true;
    }

    QLineEdit* txtOrderID = nullptr;
    QLineEdit* txtName = nullptr;
    ChildList* lines = nullptr;
};

class ChildListFixture : public OnEveryStore<WindowFixture> {
protected:
    void SetUp() override
    {
        OnEveryStore<WindowFixture>::SetUp();
        if (HasFatalFailure()) { return; }
        using namespace dao;
        const auto table = [this](const char* name, QList<std::pair<const char*, int>> fields, QStringList key) {
            TableDef t = db->CreateTableDef(QLatin1String(name));
            for (const auto& [field, type] : fields) {
                t.Fields().Append(t.CreateField(QLatin1String(field), type, type == dbText ? 50 : 0));
            }
            db->TableDefs().Append(t);
            Index primary = t.CreateIndex(QStringLiteral("PrimaryKey"));
            primary.setFields(key.join(u';'));
            primary.setPrimary(true);
            primary.setUnique(true);
            t.Indexes().Append(primary);
        };
        table("tblTestOrder", {{"OrderID", dbLong}, {"OrderName", dbText}}, {QStringLiteral("OrderID")});
        table("tblTestLine", {{"OrderID", dbLong}, {"LineNum", dbInteger}, {"Note", dbText}},
              {QStringLiteral("OrderID"), QStringLiteral("LineNum")});
        exec("CREATE TABLE tblUniqueID (UniqueIDCode TEXT(50) PRIMARY KEY, LastID LONG)");
        exec("INSERT INTO tblUniqueID VALUES ('OrderID', 0)");
        windowOpeners().registerOpener(QStringLiteral("frmTestLineAdd"), [] { return new frmTestLineAdd; });
        windowOpeners().registerOpener(QStringLiteral("frmTestOrderAdd"), [] { return new frmTestOrderAdd; });
    }

    frmTestOrderAdd* openOrder(qint32 id, qint16 mode)
    {
        return qobject_cast<frmTestOrderAdd*>(openEntryWindow(
            QStringLiteral("frmTestOrderAdd"), {{QStringLiteral("OrderID"), id}, {QStringLiteral("PushedButton"), mode}},
            db));
    }

    // The grid's rows as "line:note".
    static QStringList shown(const ChildList& list)
    {
        QStringList rows;
        const QAbstractItemModel* m = list.grid()->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            rows << m->index(r, 0).data().toString() + u':' + m->index(r, 1).data().toString();
        }
        return rows;
    }

    // Types a line into the line window just opened, saves and closes it.
    void typeLine(const QString& number, const QString& note)
    {
        auto* line = lastOpened<frmTestLineAdd>();
        ASSERT_NE(line, nullptr);
        if (!number.isEmpty()) { line->txtLineNum->setText(number); }
        line->txtNote->setText(note);
        line->Save();
        ASSERT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
        line->setAttribute(Qt::WA_DeleteOnClose, true);
        line->close();
        delete line;
    }

    void select(const ChildList& list, int row)
    {
        list.grid()->setCurrentIndex(list.grid()->model()->index(row, 0));
    }
};

INSTANTIATE_TEST_SUITE_P(Stores, ChildListFixture, everyStore(), storeName);

TEST_P(ChildListFixture, LinesAreAddedEditedAndDeletedOnceTheHeaderIsSaved)
{
    exec("INSERT INTO tblTestOrder VALUES (90, 'OTHER')");
    exec("INSERT INTO tblTestLine VALUES (90, 1, 'another order''s line')");
    frmTestOrderAdd* w = openOrder(-1, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(shown(*w->lines).isEmpty());

    // A header never saved has no lines yet.
    w->lines->cmdAdd()->click();
    ASSERT_EQ(texts(), QStringList{kSaveFirst});
    EXPECT_EQ(messages.last().title, QStringLiteral("Save Data:"));
    EXPECT_EQ(lastOpened<frmTestLineAdd>(), nullptr);
    messages.clear();

    w->txtName->setText(QStringLiteral("FIRST"));
    w->Save();
    ASSERT_EQ(w->PushedButton(), 1);
    ASSERT_EQ(w->keyValue().toInt(), 1);

    // Add: a new line of this header, numbered by the person.
    w->lines->cmdAdd()->click();
    frmTestLineAdd* line = lastOpened<frmTestLineAdd>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->PushedButton(), 0);
    EXPECT_EQ(line->keyValue(QStringLiteral("OrderID")).toInt(), 1);
    EXPECT_EQ(line->keyValue(QStringLiteral("LineNum")).toInt(), -1);
    typeLine(QStringLiteral("2"), QStringLiteral("dish"));
    w->lines->cmdAdd()->click();
    typeLine(QStringLiteral("1"), QStringLiteral("receiver"));
    // Read again as each line window closed; the other order's line is not here.
    EXPECT_EQ(shown(*w->lines), (QStringList{"1:receiver", "2:dish"}));

    // Edit the selected line, by its button and by a double-click.
    select(*w->lines, 1);
    w->lines->cmdEdit()->click();
    line = lastOpened<frmTestLineAdd>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->PushedButton(), 1);
    EXPECT_EQ(line->txtNote->text(), QStringLiteral("dish"));
    typeLine(QString(), QStringLiteral("dish 36in"));
    EXPECT_EQ(shown(*w->lines), (QStringList{"1:receiver", "2:dish 36in"}));
    select(*w->lines, 0);
    Q_EMIT w->lines->grid()->doubleClicked(w->lines->grid()->model()->index(0, 1));
    line = lastOpened<frmTestLineAdd>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->keyValue(QStringLiteral("LineNum")).toInt(), 1);
    typeLine(QString(), QStringLiteral("receiver HD"));
    EXPECT_EQ(shown(*w->lines), (QStringList{"1:receiver HD", "2:dish 36in"}));

    // Delete asks; No keeps the line, Yes deletes that line only.
    select(*w->lines, 0);
    messages.queueAnswer(MsgAnswer::No);
    w->lines->cmdDelete()->click();
    ASSERT_EQ(texts(), QStringList{kDeleteQuestion});
    EXPECT_EQ(messages.last().title, QStringLiteral("Delete Option"));
    EXPECT_EQ(messages.last().buttons, MsgButtons::YesNo | MsgButtons::Critical | MsgButtons::DefaultButton2);
    EXPECT_EQ(shown(*w->lines).size(), 2);
    messages.queueAnswer(MsgAnswer::Yes);
    w->lines->cmdDelete()->click();
    EXPECT_EQ(shown(*w->lines), QStringList{QStringLiteral("2:dish 36in")});
    EXPECT_EQ(rowsAs("SELECT OrderID, LineNum FROM tblTestLine ORDER BY OrderID, LineNum", "%1/%2"),
              QStringLiteral("1/2 90/1"));

    // The header shown again (its save) reads its lines with it.
    exec("INSERT INTO tblTestLine VALUES (1, 3, 'cable')");
    w->Save();
    EXPECT_EQ(shown(*w->lines), (QStringList{"2:dish 36in", "3:cable"}));
}

TEST_P(ChildListFixture, TheLinesAreLetGoWhileTheDatabasesAreReopenedAndReadAgainAfter)
{
    exec("INSERT INTO tblTestOrder VALUES (5, 'STORED')");
    exec("INSERT INTO tblTestLine VALUES (5, 1, 'first')");
    frmTestOrderAdd* stored = openOrder(5, 1);
    frmTestOrderAdd* fresh = openOrder(-1, 0);
    ASSERT_EQ(shown(*stored->lines), QStringList{QStringLiteral("1:first")});
    QList<bool> held;
    DatabaseReopen::notifier().run([&] {
        held << (stored->lines->grid()->recordset() != nullptr) << (fresh->lines->grid()->recordset() != nullptr);
        exec("INSERT INTO tblTestLine VALUES (5, 2, 'second')");
    });
    EXPECT_EQ(held, (QList<bool>{false, false}));
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(shown(*stored->lines), (QStringList{"1:first", "2:second"}));
    EXPECT_NE(fresh->lines->grid()->recordset(), nullptr);
}

TEST_P(ChildListFixture, AFailureIsShownInTheBoxOfItsButton)
{
    if (onServer()) {
        GTEST_SKIP() << "the server drops no table that an open window's recordset is reading: the lines' table "
                        "cannot go from under the window there";
    }
    exec("INSERT INTO tblTestOrder VALUES (5, 'STORED')");
    exec("INSERT INTO tblTestLine VALUES (5, 1, 'first')");
    frmTestOrderAdd* w = openOrder(5, 1);
    // The lines' table is gone under the window: Delete fails in its own box.
    exec("DROP TABLE tblTestLine");
    messages.queueAnswer(MsgAnswer::Yes);
    w->lines->cmdDelete()->click();
    ASSERT_EQ(messages.shown().size(), 2) << texts().join(u'|').toStdString();
    EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("Error Occurred in Procedure:  tplLst.cmdDelete_Click")))
        << messages.last().text.toStdString();
}

} // namespace

#include "ChildListTest.moc"
