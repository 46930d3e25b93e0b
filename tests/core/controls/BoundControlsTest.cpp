#include "core/controls/BoundControls.h"
#include "core/controls/DataChangedTracker.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/controls/LongEdit.h"
#include "core/controls/NumericEdit.h"
#include "core/controls/TimeEdit.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/FieldTypes.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/MessageService.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QColor>
#include <QtGui/QPalette>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace BoundControls;
using DateText::makeDateTime;

QVariant money(std::int64_t raw) { return QVariant::fromValue(Currency::fromRaw(raw)); }

// A bound row and column list as the record-entry controller keeps them.
class FakeRow : public BoundRow {
public:
    struct Field {
        int type = dao::dbText;
        bool required = false;
        QVariant value;
        QVariant format;
    };
    struct Column {
        QVariant base;
        QVariant current;
        int type = 0;
        bool required = false;
    };

    QMap<QString, Field> fields;
    QMap<QString, Column> columns;
    bool hasCurrentRow = true;
    int cancels = 0;

    std::optional<FieldInfo> field(const QString& name) const override
    {
        if (!fields.contains(name)) { return std::nullopt; }
        const Field& f = fields[name];
        return FieldInfo{f.type, 0, f.required, f.format};
    }
    QVariant value(const QString& name) const override
    {
        if (!hasCurrentRow) { dao::raise(dao::Err::NoCurrentRecord); }
        return fields[name].value;
    }
    void addColumn(const QString& name, const QVariant& value, int type, bool required) override
    {
        columns[name] = Column{value, value, type, required};
    }
    std::optional<ColumnInfo> column(const QString& name) const override
    {
        if (!columns.contains(name)) { return std::nullopt; }
        return ColumnInfo{columns[name].type, columns[name].required};
    }
    bool updateColumn(const QString& name, const QVariant& value) override
    {
        if (!columns.contains(name)) { return false; }
        columns[name].current = value;
        return true;
    }
    void cancelEdit() override { ++cancels; }
};

template <class W>
W* bind(W* control, const QString& dataField, const QString& name = QString())
{
    control->setProperty("DataField", dataField);
    control->setObjectName(name.isEmpty() ? dataField : name);
    return control;
}

QString fieldPrompt(const QString& message, const QString& step)
{
    return QStringLiteral("System Prompt: ") + message + QStringLiteral("\n\nProblem Field: ") + step;
}

TEST(BoundControls, DataFieldNamesTheFieldInUpperCaseUpToTheFirstSemicolon)
{
    struct Case { QVariant dataField; const char* field; };
    const Case cases[] = {
        {QStringLiteral("CustNum;x"), "CUSTNUM"}, {QStringLiteral(";x"), ""}, {QStringLiteral("LastName"), "LASTNAME"},
        {QString(), ""},                          {QVariant(), ""},
    };
    for (const Case& c : cases) {
        QLineEdit edit;
        if (c.dataField.isValid()) { edit.setProperty("DataField", c.dataField); }
        EXPECT_EQ(GetDataField(&edit), QString::fromLatin1(c.field)) << c.dataField.toString().toStdString();
    }
}

TEST(BoundControls, KindsAreToldApartOwnControlsFirst)
{
    QWidget w;
    struct Case { QWidget* control; ControlKind kind; };
    const Case cases[] = {
        {new GridCombo(&w), ControlKind::GridCombo},   {new QComboBox(&w), ControlKind::ComboBox},
        {new DateCombo(&w), ControlKind::DateCombo},   {new TimeEdit(&w), ControlKind::TimeEdit},
        {new NumericEdit(&w), ControlKind::NumericEdit}, {new LongEdit(&w), ControlKind::Other},
        {new QLineEdit(&w), ControlKind::TextBox},     {new QPlainTextEdit(&w), ControlKind::TextBox},
        {new QCheckBox(&w), ControlKind::CheckBox},    {new QLabel(&w), ControlKind::Label},
        {new QListWidget(&w), ControlKind::ListBox},   {new QFrame(&w), ControlKind::Other},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kindOf(c.control), c.kind) << c.control->metaObject()->className();
    }
    EXPECT_FALSE(isListControl(kindOf(cases[0].control))) << "a grid combo is no list control";
    EXPECT_TRUE(isValueControl(cases[0].control));
    EXPECT_TRUE(isValueControl(cases[2].control));
    EXPECT_TRUE(isValueControl(cases[4].control));
    EXPECT_FALSE(isValueControl(cases[6].control));
}

TEST(BoundControls, WalkIsDepthFirstInChildOrder)
{
    QWidget window;
    bind(new QLineEdit(&window), QStringLiteral("A"));
    auto* group = bind(new QGroupBox(&window), QStringLiteral("G"));
    bind(new QLineEdit(group), QStringLiteral("G1"));
    new QLineEdit(group);  // not bound
    bind(new QCheckBox(group), QStringLiteral("G2"));
    auto* tabs = new QTabWidget(&window);
    auto* page1 = new QWidget;
    auto* page2 = new QWidget;
    tabs->addTab(page1, QStringLiteral("One"));
    tabs->addTab(page2, QStringLiteral("Two"));
    bind(new QLineEdit(page2), QStringLiteral("P2"));
    bind(new QLineEdit(page1), QStringLiteral("P1"));
    auto* hidden = bind(new QLineEdit(&window), QStringLiteral("H"));
    hidden->hide();
    auto* dialog = new QDialog(&window);
    bind(new QLineEdit(dialog), QStringLiteral("INDIALOG"));
    // A layout puts its widgets in the order they are added to it.
    auto* box = new QWidget(&window);
    auto* layout = new QVBoxLayout(box);
    auto* second = bind(new QLineEdit, QStringLiteral("L2"));
    auto* first = bind(new QLineEdit, QStringLiteral("L1"));
    layout->addWidget(first);
    layout->addWidget(second);
    bind(new QLabel(&window), QStringLiteral(";comment"));

    auto order = [&window] {
        QStringList fields;
        const QList<QWidget*> controls = boundControls(&window);
        for (const QWidget* c : controls) { fields << GetDataField(c); }
        return fields;
    };
    const QStringList expected{"A", "G", "G1", "G2", "P1", "P2", "H", "L1", "L2"};
    EXPECT_EQ(order(), expected);
    // Showing another page does not change the order.
    tabs->setCurrentIndex(1);
    EXPECT_EQ(order(), expected);
    tabs->setCurrentIndex(0);
    EXPECT_EQ(order(), expected);
}

// Controls that hold something before a pass, so that "unchanged" shows.
QWidget* filled(ControlKind kind, QWidget* parent)
{
    switch (kind) {
    case ControlKind::TextBox: return new QLineEdit(QStringLiteral("old"), parent);
    case ControlKind::Label: return new QLabel(QStringLiteral("old"), parent);
    case ControlKind::CheckBox: {
        auto* c = new QCheckBox(parent);
        c->setChecked(true);
        return c;
    }
    case ControlKind::ComboBox: {
        auto* c = new QComboBox(parent);
        c->addItem(QStringLiteral("Ten"), 10);
        c->addItem(QStringLiteral("Twenty"), 20);
        c->setCurrentIndex(1);
        return c;
    }
    case ControlKind::ListBox: {
        auto* l = new QListWidget(parent);
        for (int i = 1; i <= 2; ++i) {
            auto* item = new QListWidgetItem(QString::number(i * 10), l);
            item->setData(Qt::UserRole, i * 10);
        }
        l->setCurrentRow(1);
        return l;
    }
    case ControlKind::GridCombo: {
        auto* g = new GridCombo(parent);
        g->AddItem(QStringLiteral("old\tOld one"));
        g->setValue(QStringLiteral("old"));
        return g;
    }
    case ControlKind::DateCombo: {
        auto* d = new DateCombo(parent);
        d->setDate(QDate(2001, 1, 1));
        return d;
    }
    case ControlKind::TimeEdit: {
        auto* t = new TimeEdit(parent);
        t->setText(QStringLiteral("9:00 AM"));
        return t;
    }
    case ControlKind::NumericEdit: {
        auto* n = new NumericEdit(parent);
        n->setValue(9);
        return n;
    }
    case ControlKind::Other: {
        auto* l = new LongEdit(parent);
        l->setValue(9);
        return l;
    }
    }
    return nullptr;
}

const char* kindName(ControlKind kind)
{
    switch (kind) {
    case ControlKind::ComboBox: return "combo box";
    case ControlKind::ListBox: return "list box";
    case ControlKind::CheckBox: return "check box";
    case ControlKind::Label: return "label";
    case ControlKind::TextBox: return "text box";
    case ControlKind::GridCombo: return "grid combo";
    case ControlKind::DateCombo: return "date combo";
    case ControlKind::TimeEdit: return "time edit";
    case ControlKind::NumericEdit: return "numeric edit";
    case ControlKind::Other: return "long edit";
    }
    return "?";
}

TEST(BoundControls, BlankRuleByKindAndFieldType)
{
    using K = ControlKind;
    const QVariant unchangedDate = makeDateTime(QDate(2001, 1, 1));
    const QVariant dayZero = makeDateTime(QDate(1899, 12, 30));
    struct Case { K kind; int type; QVariant expected; };
    const Case cases[] = {
        // Boolean, Byte, Binary
        {K::TextBox, dao::dbBoolean, "0"},          {K::CheckBox, dao::dbBoolean, 0},
        {K::GridCombo, dao::dbByte, "0"},           {K::DateCombo, dao::dbBoolean, dayZero},
        {K::NumericEdit, dao::dbBoolean, 0.0},      {K::Label, dao::dbBinary, "0"},
        // Integer, Long, Double, Big integer, Decimal
        {K::TextBox, dao::dbLong, "0"},             {K::CheckBox, dao::dbInteger, 0},
        {K::GridCombo, dao::dbLong, "0"},           {K::DateCombo, dao::dbLong, dayZero},
        {K::NumericEdit, dao::dbDouble, 0.0},       {K::Other, dao::dbLong, 0},
        {K::TimeEdit, dao::dbDecimal, "0"},         {K::TextBox, dao::dbBigInt, "0"},
        // Date: only a date combo changes
        {K::TextBox, dao::dbDate, "old"},           {K::CheckBox, dao::dbDate, 1},
        {K::GridCombo, dao::dbDate, "old"},         {K::DateCombo, dao::dbDate, QString()},
        {K::TimeEdit, dao::dbDate, "9:00 AM"},      {K::Other, dao::dbDate, 9},
        // every other type: empty text, except a grid combo
        {K::TextBox, dao::dbText, QString()},       {K::TextBox, dao::dbCurrency, QString()},
        {K::TextBox, dao::dbMemo, QString()},       {K::TextBox, dao::dbTimeStamp, QString()},
        {K::CheckBox, dao::dbText, 0},              {K::GridCombo, dao::dbText, "old"},
        {K::GridCombo, dao::dbCurrency, "old"},
        // a money box shows 0.00, as a number box shows 0
        {K::NumericEdit, dao::dbCurrency, 0.0},
        {K::TimeEdit, dao::dbTimeStamp, QString()}, {K::Other, dao::dbText, QVariant()},
        {K::Label, dao::dbText, QString()},
        // a date combo that does not allow an empty date keeps its date
        {K::DateCombo, dao::dbText, unchangedDate},
        // list controls lose their choice whatever the type
        {K::ComboBox, dao::dbLong, QString()},      {K::ListBox, dao::dbText, QString()},
    };
    for (const Case& c : cases) {
        QWidget window;
        QWidget* control = filled(c.kind, &window);
        blankControl(control, c.type);
        EXPECT_EQ(defaultValue(control), c.expected) << kindName(c.kind) << " / type " << c.type;
        EXPECT_EQ(defaultValue(control).isNull(), c.expected.isNull()) << kindName(c.kind) << " / type " << c.type;
        if (isListControl(c.kind)) { EXPECT_EQ(listIndex(control), -1); }
    }
    // The null-date look.
    QWidget window;
    auto* combo = static_cast<DateCombo*>(filled(K::DateCombo, &window));
    blankControl(combo, dao::dbDate);
    EXPECT_TRUE(combo->AllowNullDate());
    EXPECT_EQ(combo->Text(), "__/__/____");
}

TEST(BoundControls, ShowRuleByKindAndFieldType)
{
    using K = ControlKind;
    const QDateTime march7 = makeDateTime(QDate(2004, 3, 7));
    const QDateTime evening = makeDateTime(DateText::zeroDate(), QTime(19, 30));
    const QVariant hmm = QStringLiteral("h:nn AM/PM");
    struct Case { K kind; int type; QVariant value; QVariant expected; QVariant format = QVariant(); };
    const Case cases[] = {
        // Null: empty text, the null-date look in a date combo, no choice in a list
        {K::TextBox, dao::dbLong, QVariant(), QString()},
        {K::TextBox, dao::dbDate, QVariant(), QString()},
        {K::TimeEdit, dao::dbTimeStamp, QVariant(), QString()},
        {K::GridCombo, dao::dbText, QVariant(), QString()},
        {K::NumericEdit, dao::dbCurrency, QVariant(), QVariant()},
        {K::DateCombo, dao::dbDate, QVariant(), QString()},
        {K::CheckBox, dao::dbBoolean, QVariant(), 0},
        {K::ComboBox, dao::dbLong, QVariant(), QString()},
        // list controls choose by ItemData; an unknown value leaves the choice
        {K::ComboBox, dao::dbLong, 10, "Ten"},
        {K::ComboBox, dao::dbLong, QStringLiteral("10"), "Ten"},
        {K::ComboBox, dao::dbLong, 99, "Twenty"},
        {K::ListBox, dao::dbLong, 10, "10"},
        // check boxes: checked only for True
        {K::CheckBox, dao::dbBoolean, -1, 1},
        {K::CheckBox, dao::dbBoolean, true, 1},
        {K::CheckBox, dao::dbBoolean, 0, 0},
        {K::CheckBox, dao::dbBoolean, 1, 0},
        // Integer, Long
        {K::TextBox, dao::dbLong, 25, "25"},
        {K::GridCombo, dao::dbLong, 25, "25"},
        {K::NumericEdit, dao::dbLong, 25, 25.0},
        {K::Other, dao::dbInteger, 25, 25},
        // Currency, Double, Decimal
        {K::TextBox, dao::dbCurrency, money(125000), "12.50"},
        {K::NumericEdit, dao::dbCurrency, money(125000), 12.5},
        {K::GridCombo, dao::dbDouble, 3.0, "3.00"},
        {K::Label, dao::dbDecimal, -0.5, "-0.50"},
        // Date, Time stamp
        {K::TextBox, dao::dbDate, march7, "03/07/2004"},
        {K::TextBox, dao::dbDate, QStringLiteral("2004-03-07"), "03/07/2004"},
        {K::DateCombo, dao::dbDate, march7, march7},
        {K::DateCombo, dao::dbDate, QStringLiteral("not a date"), QString()},
        {K::TimeEdit, dao::dbDate, evening, "7:30 PM", hmm},
        {K::TimeEdit, dao::dbTimeStamp, evening, "07:30 PM", QStringLiteral("Medium Time")},
        // Text, Memo, Char
        {K::TextBox, dao::dbText, QStringLiteral("Smith"), "Smith"},
        {K::TextBox, dao::dbMemo, QStringLiteral("line 1\nline 2"), "line 1\nline 2"},
        {K::GridCombo, dao::dbChar, QStringLiteral("AB"), "AB"},
        // every other type: number text with a sign position
        {K::TextBox, dao::dbSingle, 7.0f, " 7"},
        {K::TextBox, dao::dbSingle, -7.0f, "-7"},
        {K::TextBox, dao::dbByte, 3, " 3"},
        {K::Label, dao::dbBigInt, qlonglong(-12), "-12"},
    };
    for (const Case& c : cases) {
        QWidget window;
        QWidget* control = filled(c.kind, &window);
        showValue(control, c.type, c.value, c.format);
        EXPECT_EQ(defaultValue(control), c.expected)
            << kindName(c.kind) << " / type " << c.type << " / " << c.value.toString().toStdString();
        EXPECT_EQ(defaultValue(control).isNull(), c.expected.isNull()) << kindName(c.kind) << " / type " << c.type;
    }
}

TEST(BoundControls, ShowRuleRaisesForAValueTheControlCannotTake)
{
    QWidget window;
    struct Case { QWidget* control; int type; QVariant value; QVariant format; long error; };
    const Case cases[] = {
        {new TimeEdit(&window), dao::dbDate, makeDateTime(QDate(2004, 3, 7)), QVariant(), dao::Err::PropertyNotFound},
        {filled(ControlKind::ComboBox, &window), dao::dbLong, QStringLiteral("ten"), QVariant(),
         RuntimeError::TypeMismatch},
        {new QCheckBox(&window), dao::dbInteger, 100000, QVariant(), RuntimeError::Overflow},
        {new NumericEdit(&window), dao::dbDouble, QStringLiteral("many"), QVariant(), 380},
    };
    for (const Case& c : cases) {
        long number = 0;
        try {
            showValue(c.control, c.type, c.value, c.format);
        } catch (const AppError& e) {
            number = e.number();
        }
        EXPECT_EQ(number, c.error) << c.control->metaObject()->className();
    }
}

TEST(BoundControls, ReadBackByKindAndFieldType)
{
    QWidget window;
    auto text = [&](const QString& t) { return new QLineEdit(t, &window); };
    auto check = [&](bool on) {
        auto* c = new QCheckBox(&window);
        c->setChecked(on);
        return c;
    };
    auto combo = [&](int index) {
        auto* c = static_cast<QComboBox*>(filled(ControlKind::ComboBox, &window));
        c->setCurrentIndex(index);
        return c;
    };
    auto dateCombo = [&](const QVariant& d) {
        auto* c = new DateCombo(&window);
        c->setAllowNullDate(true);
        c->setDate(d);
        return c;
    };
    auto numeric = [&](const QVariant& v) {
        auto* c = new NumericEdit(&window);
        c->setValue(v);
        return c;
    };
    auto time = [&](const QString& t) {
        auto* c = new TimeEdit(&window);
        c->setText(t);
        return c;
    };
    auto grid = [&](const QString& v) {
        auto* g = new GridCombo(&window);
        g->setValue(v);
        return g;
    };
    auto longEdit = [&](const QVariant& v) {
        auto* l = new LongEdit(&window);
        l->setValue(v);
        return l;
    };
    struct Case { QWidget* control; int type; QVariant raw; QVariant expected; };
    const Case cases[] = {
        {text(QString()), dao::dbText, QString(), QVariant()},
        {text(QStringLiteral("Smith ")), dao::dbText, "Smith ", "Smith "},
        {text(QStringLiteral("12.50")), dao::dbCurrency, "12.50", money(125000)},
        {text(QStringLiteral("25")), dao::dbLong, "25", 25},
        {text(QStringLiteral("25")), dao::dbText, "25", "25"},
        {text(QStringLiteral("03/07/2004")), dao::dbDate, "03/07/2004", makeDateTime(QDate(2004, 3, 7))},
        {text(QStringLiteral("True")), dao::dbBoolean, "True", -1},
        {text(QStringLiteral("0")), dao::dbBoolean, "0", 0},
        {text(QStringLiteral("7.25")), dao::dbDouble, "7.25", 7.25},
        {check(true), dao::dbBoolean, true, -1},
        {check(false), dao::dbBoolean, false, 0},
        {combo(-1), dao::dbLong, QString(), QVariant()},
        {combo(0), dao::dbLong, 10, 10},
        {filled(ControlKind::ListBox, &window), dao::dbText, "20", "20"},
        {new QLabel(QStringLiteral("Caption"), &window), dao::dbText, "Caption", "Caption"},
        {grid(QStringLiteral("ACME")), dao::dbText, "ACME", "ACME"},
        {grid(QStringLiteral("12")), dao::dbLong, "12", 12},
        {dateCombo(QString()), dao::dbDate, QString(), QVariant()},
        {dateCombo(QDate(2004, 3, 7)), dao::dbDate, makeDateTime(QDate(2004, 3, 7)), makeDateTime(QDate(2004, 3, 7))},
        {time(QStringLiteral(" 7:30 PM ")), dao::dbDate, "7:30 PM", makeDateTime(DateText::zeroDate(), QTime(19, 30))},
        {time(QStringLiteral(" 7:30 PM ")), dao::dbText, "7:30 PM", "7:30 PM"},
        {numeric(QStringLiteral("12.35")), dao::dbCurrency, 12.35, money(123500)},
        {numeric(QStringLiteral("12.35")), dao::dbDouble, 12.35, 12.35},
        {numeric(QVariant()), dao::dbCurrency, QVariant(), QVariant()},
        {longEdit(42), dao::dbLong, "42", 42},
        {longEdit(QVariant()), dao::dbLong, QString(), QVariant()},
    };
    for (const Case& c : cases) {
        const char* kind = kindName(kindOf(c.control));
        EXPECT_EQ(controlValue(c.control), c.raw) << kind << " / type " << c.type;
        EXPECT_EQ(readBack(c.control, c.type), c.expected) << kind << " / type " << c.type;
        EXPECT_EQ(readBack(c.control, c.type).isNull(), c.expected.isNull()) << kind << " / type " << c.type;
    }

    struct Bad { QWidget* control; int type; long error; };
    const Bad bad[] = {
        {text(QStringLiteral("abc")), dao::dbLong, RuntimeError::TypeMismatch},
        {text(QStringLiteral("abc")), dao::dbCurrency, RuntimeError::TypeMismatch},
        {text(QStringLiteral("3/45/2004")), dao::dbDate, RuntimeError::TypeMismatch},
        {text(QStringLiteral("40000")), dao::dbInteger, RuntimeError::Overflow},
        {time(QStringLiteral("lunch")), dao::dbDate, RuntimeError::TypeMismatch},
    };
    for (const Bad& b : bad) {
        long number = 0;
        try {
            readBack(b.control, b.type);
        } catch (const AppError& e) {
            number = e.number();
        }
        EXPECT_EQ(number, b.error) << defaultValue(b.control).toString().toStdString();
    }
}

TEST(BoundControls, EmptyIsEmptyTextNotNull)
{
    QWidget window;
    EXPECT_TRUE(isEmpty(new QLineEdit(&window)));
    EXPECT_TRUE(isEmpty(new GridCombo(&window)));
    EXPECT_TRUE(isEmpty(new DateCombo(&window)));
    EXPECT_TRUE(isEmpty(new QComboBox(&window)));
    EXPECT_TRUE(isEmpty(new QLabel(&window)));
    EXPECT_FALSE(isEmpty(new NumericEdit(&window))) << "an empty numeric edit's Value is Null";
    EXPECT_FALSE(isEmpty(new LongEdit(&window)));
    EXPECT_FALSE(isEmpty(new QCheckBox(&window)));
    EXPECT_FALSE(isEmpty(new QLineEdit(QStringLiteral(" "), &window)));
}

class RequiredCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(400, 300);
        new QVBoxLayout(&window);
    }
    template <class W>
    W* add(W* control, const QString& field, int type, bool required)
    {
        window.layout()->addWidget(bind(control, field));
        row.fields[field.toUpper()] = FakeRow::Field{type, required, QVariant(), QVariant()};
        return control;
    }
    void showAndActivate()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    bool isMarkedRed(const QWidget* w) const { return BackColor(w) == markRed() && ForeColor(w) == markWhite(); }
    bool isNormal(const QWidget* w) const
    {
        return BackColor(w) == normalBackColor(w) && ForeColor(w) == normalForeColor(w);
    }

    QWidget window;
    FakeRow row;
    ScopedScriptedMessages script;
};

TEST_F(RequiredCheck, FirstEmptyRequiredControlInWalkOrderIsMarkedAndStopsTheSave)
{
    auto* name = add(new QLineEdit, QStringLiteral("Name"), dao::dbText, true);
    auto* phone = add(new QLineEdit, QStringLiteral("Phone"), dao::dbText, true);
    auto* city = add(new QLineEdit, QStringLiteral("City"), dao::dbText, true);
    setBackColor(city, QColor(Qt::yellow));
    showAndActivate();
    MoveBlankToForm(row, &window);
    name->setText(QStringLiteral("Smith"));

    EXPECT_FALSE(MoveFormToDBRow(row, &window));
    EXPECT_TRUE(isNormal(name));
    EXPECT_EQ(row.columns[QStringLiteral("NAME")].current, QVariant(QStringLiteral("Smith")));
    EXPECT_TRUE(isMarkedRed(phone));
    EXPECT_TRUE(phone->hasFocus());
    EXPECT_EQ(BackColor(city), QColor(Qt::yellow)) << "controls after the failing one are not touched";
    EXPECT_FALSE(row.columns[QStringLiteral("CITY")].current.isValid()) << "nor read";
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.last().text, fieldPrompt(QStringLiteral("Unable to Update Record"), QStringLiteral("Phone - a value is required")));
    EXPECT_EQ(row.cancels, 1);

    // Filled in, the next save passes and puts the colours back.
    phone->setText(QStringLiteral("555-0100"));
    city->setText(QStringLiteral("Tulsa"));
    EXPECT_TRUE(MoveFormToDBRow(row, &window));
    EXPECT_TRUE(isNormal(phone));
    EXPECT_TRUE(isNormal(city));
    EXPECT_EQ(row.columns[QStringLiteral("CITY")].current, QVariant(QStringLiteral("Tulsa")));
}

TEST_F(RequiredCheck, ControlsOfOtherKindsOnlyTurnTheirTextRed)
{
    auto* date = add(new DateCombo, QStringLiteral("Installed"), dao::dbDate, true);
    MoveBlankToForm(row, &window);
    const QColor back = BackColor(date);
    EXPECT_FALSE(MoveFormToDBRow(row, &window));
    EXPECT_EQ(ForeColor(date), markRed());
    EXPECT_EQ(BackColor(date), back);
}

TEST_F(RequiredCheck, LockedRequiredTextBoxKeepsItsBackground)
{
    auto* locked = add(new QLineEdit, QStringLiteral("CustNum"), dao::dbLong, true);
    auto* lockedOptional = add(new QLineEdit, QStringLiteral("Note"), dao::dbText, false);
    auto* list = add(new QComboBox, QStringLiteral("Kind"), dao::dbLong, false);
    MoveBlankToForm(row, &window);
    for (QLineEdit* e : {locked, lockedOptional}) {
        e->setReadOnly(true);
        setBackColor(e, QColor(Qt::lightGray));
        setForeColor(e, QColor(Qt::blue));
    }
    setBackColor(list, QColor(Qt::lightGray));
    EXPECT_TRUE(MoveFormToDBRow(row, &window));
    EXPECT_EQ(BackColor(locked), QColor(Qt::lightGray));
    EXPECT_EQ(ForeColor(locked), normalForeColor(locked));
    EXPECT_TRUE(isNormal(lockedOptional)) << "only a required locked box keeps its background";
    EXPECT_TRUE(isNormal(list));
    EXPECT_EQ(row.columns[QStringLiteral("CUSTNUM")].current, QVariant(0));
    EXPECT_TRUE(row.columns[QStringLiteral("KIND")].current.isNull()) << "a combo box with no choice reads back as Null";
}

// A value the field cannot take, or a text that no field can hold (a NUL
// character, half of a character), stops the save with the framework's
// prompt, which names the field in words and says why.
TEST_F(RequiredCheck, AValueTheFieldCannotTakeStopsTheSaveAndSaysWhy)
{
    auto* qty = add(new QLineEdit, QStringLiteral("Qty"), dao::dbLong, false);
    auto* note = add(new QLineEdit, QStringLiteral("Note"), dao::dbText, false);
    auto* when = add(new QLineEdit, QStringLiteral("Installed"), dao::dbDate, false);
    auto* small = add(new QLineEdit, QStringLiteral("Rooms"), dao::dbInteger, false);
    add(new QLineEdit, QStringLiteral("After"), dao::dbText, false);
    auto* label = new QLabel(QStringLiteral("&Customer Note:"), &window);
    label->setBuddy(note);
    struct Case {
        QLineEdit* box;
        QString text;
        const char* problem;
    };
    const Case cases[] = {
        {qty, QStringLiteral("a dozen"), "Qty - is not a number"},
        {when, QStringLiteral("13/45/2004"), "Installed - is not a date"},
        {small, QStringLiteral("40000"), "Rooms - the number is too large for this field"},
        {note, QStringLiteral("two") + QChar(0) + QStringLiteral("parts"),
         "Customer Note - holds a NUL character, which cannot be stored; remove it"},
        {note, QStringLiteral("smile ") + QChar(0xD83D), "Customer Note - holds half of a character (a lone surrogate, "
                                                         "U+D83D), which cannot be stored; remove it"},
        {note, QStringLiteral("x") + QChar(0xDE00) + QChar(0xD83D) + QStringLiteral("y"),
         "Customer Note - holds half of a character (a lone surrogate, U+DE00), which cannot be stored; remove it"},
    };
    int cancels = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        MoveBlankToForm(row, &window);
        c.box->setText(c.text);
        EXPECT_FALSE(MoveFormToDBRow(row, &window));
        EXPECT_EQ(script.last().text, fieldPrompt(QStringLiteral("Unable to Update Record"), QLatin1String(c.problem)));
        EXPECT_TRUE(isMarkedRed(c.box));
        EXPECT_EQ(row.cancels, ++cancels);
        c.box->clear();
    }

    // A whole character beyond the first plane is text like any other.
    MoveBlankToForm(row, &window);
    note->setText(QStringLiteral("smile ") + QChar(0xD83D) + QChar(0xDE00));
    EXPECT_TRUE(MoveFormToDBRow(row, &window));
    EXPECT_EQ(row.columns[QStringLiteral("NOTE")].current.toString(), note->text());
}

// The field a save stops at is shown and takes the focus, also on a page of
// a tab widget that the person is not looking at; the prompt names it by its
// label.
TEST_F(RequiredCheck, TheRefusedFieldIsShownAndTakesTheFocus)
{
    auto* tabs = new QTabWidget;
    window.layout()->addWidget(tabs);
    auto* first = new QWidget;
    auto* second = new QWidget;
    tabs->addTab(first, QStringLiteral("General"));
    tabs->addTab(second, QStringLiteral("Address"));
    auto* name = bind(new QLineEdit(first), QStringLiteral("LastName"));
    auto* address = bind(new QLineEdit(second), QStringLiteral("Address1"));
    auto* caption = new QLabel(QStringLiteral("Street &Address:"), second);
    caption->setBuddy(address);
    new QVBoxLayout(first);
    first->layout()->addWidget(name);
    auto* secondLayout = new QVBoxLayout(second);
    secondLayout->addWidget(caption);
    secondLayout->addWidget(address);
    row.fields[QStringLiteral("LASTNAME")] = FakeRow::Field{dao::dbText, true, QVariant(), QVariant()};
    row.fields[QStringLiteral("ADDRESS1")] = FakeRow::Field{dao::dbText, true, QVariant(), QVariant()};
    showAndActivate();
    MoveBlankToForm(row, &window);
    name->setText(QStringLiteral("Smith"));
    name->setFocus();
    ASSERT_EQ(tabs->currentIndex(), 0);

    EXPECT_FALSE(MoveFormToDBRow(row, &window));
    EXPECT_EQ(script.last().text,
              fieldPrompt(QStringLiteral("Unable to Update Record"), QStringLiteral("Street Address - a value is required")));
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_TRUE(address->hasFocus());
    EXPECT_TRUE(isMarkedRed(address));
}

TEST_F(RequiredCheck, PreSaveValueTakesTheControlAsRequired)
{
    auto* memo = add(new QLineEdit, QStringLiteral("Memo"), dao::dbText, false);
    auto* amount = add(new LongEdit, QStringLiteral("Amount"), dao::dbLong, false);
    showAndActivate();
    amount->setFocus();
    EXPECT_FALSE(PreSaveValue(memo));
    EXPECT_TRUE(isMarkedRed(memo));
    EXPECT_FALSE(memo->hasFocus()) << "no focus change";
    EXPECT_EQ(script.last().text, fieldPrompt(QStringLiteral("Unable to Update Record"), QStringLiteral("Memo - a value is required")));

    memo->setText(QStringLiteral("x"));
    EXPECT_TRUE(PreSaveValue(memo));
    EXPECT_TRUE(isNormal(memo));
    EXPECT_EQ(script.shown().size(), 1);
}

TEST(BoundControlsPasses, ShowingARowDeclaresColumnsAndFillsEveryControl)
{
    QWidget window;
    auto* name = bind(new QLineEdit(&window), QStringLiteral("LastName;Customer"), QStringLiteral("txtName"));
    auto* paid = bind(new QCheckBox(&window), QStringLiteral("Paid"));
    auto* installed = bind(new DateCombo(&window), QStringLiteral("Installed"));
    auto* ghost = bind(new QLineEdit(&window), QStringLiteral("Ghost"), QStringLiteral("txtGhost"));
    auto* amount = bind(new NumericEdit(&window), QStringLiteral("Amount"));
    ghost->setText(QStringLiteral("kept"));
    FakeRow row;
    row.fields[QStringLiteral("LASTNAME")] = {dao::dbText, true, QStringLiteral("Smith"), QVariant()};
    row.fields[QStringLiteral("PAID")] = {dao::dbBoolean, false, -1, QVariant()};
    row.fields[QStringLiteral("INSTALLED")] = {dao::dbDate, false, QVariant(), QVariant()};
    row.fields[QStringLiteral("AMOUNT")] = {dao::dbCurrency, false, money(125000), QVariant()};
    DataChangedTracker tracker;
    tracker.trackWindow(&window);
    name->setText(QStringLiteral("typed"));

    ScopedScriptedMessages script;
    EXPECT_TRUE(MoveDBRowToForm(row, &window));
    EXPECT_EQ(name->text(), "Smith");
    EXPECT_FALSE(DataChanged(name));
    EXPECT_TRUE(paid->isChecked());
    EXPECT_TRUE(installed->AllowNullDate());
    EXPECT_EQ(installed->Text(), "__/__/____");
    EXPECT_EQ(amount->text(), "12.50");
    EXPECT_EQ(ghost->text(), "kept");
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.last().text,
              "Control 'txtGhost' references field 'GHOST', which does not exist in the recordset");
    EXPECT_EQ(script.last().buttons, MsgButtons::OKOnly);
    ASSERT_TRUE(row.columns.contains(QStringLiteral("LASTNAME")));
    EXPECT_EQ(row.columns[QStringLiteral("LASTNAME")].base, QVariant(QStringLiteral("Smith")));
    EXPECT_TRUE(row.columns[QStringLiteral("LASTNAME")].required);
    EXPECT_EQ(row.columns[QStringLiteral("AMOUNT")].type, dao::dbCurrency);
    EXPECT_FALSE(row.columns.contains(QStringLiteral("GHOST")));

    // Read back unchanged, every column gets the value it was shown with.
    EXPECT_TRUE(MoveFormToDBRow(row, &window));
    EXPECT_EQ(row.columns[QStringLiteral("PAID")].current, QVariant(-1));
    EXPECT_EQ(row.columns[QStringLiteral("AMOUNT")].current, money(125000));
    EXPECT_TRUE(row.columns[QStringLiteral("INSTALLED")].current.isNull());
}

TEST(BoundControlsPasses, WithoutACurrentRowEachControlReportsAndThePassGoesOn)
{
    QWidget window;
    bind(new QLineEdit(&window), QStringLiteral("A"));
    bind(new QLineEdit(&window), QStringLiteral("B"));
    FakeRow row;
    row.fields[QStringLiteral("A")] = {};
    row.fields[QStringLiteral("B")] = {};
    row.hasCurrentRow = false;
    ScopedScriptedMessages script;
    EXPECT_TRUE(MoveDBRowToForm(row, &window));
    ASSERT_EQ(script.shown().size(), 2);
    EXPECT_EQ(script.shown().at(0).text, fieldPrompt(QStringLiteral("Unable to Move Record to Form"), QStringLiteral("Col = A")));
    EXPECT_EQ(script.shown().at(1).text, fieldPrompt(QStringLiteral("Unable to Move Record to Form"), QStringLiteral("Col = B")));
}

TEST(BoundControlsPasses, ATimeEditShowingADateNeedsTheFieldFormat)
{
    QWidget window;
    auto* withFormat = bind(new TimeEdit(&window), QStringLiteral("Starts"));
    auto* without = bind(new TimeEdit(&window), QStringLiteral("Ends"));
    FakeRow row;
    const QDateTime evening = makeDateTime(DateText::zeroDate(), QTime(19, 30));
    row.fields[QStringLiteral("STARTS")] = {dao::dbDate, false, evening, QStringLiteral("h:nn AM/PM")};
    row.fields[QStringLiteral("ENDS")] = {dao::dbDate, false, evening, QVariant()};
    ScopedScriptedMessages script;
    EXPECT_TRUE(MoveDBRowToForm(row, &window));
    EXPECT_EQ(withFormat->Text(), "7:30 PM");
    EXPECT_EQ(without->Text(), "");
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.last().text, fieldPrompt(QStringLiteral("Unable to Move Record to Form"), QStringLiteral("Col = ENDS")));
}

TEST(BoundControlsPasses, BlankingDeclaresEmptyColumnsAndReportsAControlItCannotBlank)
{
    QWidget window;
    auto* first = bind(new QFrame(&window), QStringLiteral("Odd"));
    auto* second = bind(new QLineEdit(QStringLiteral("old"), &window), QStringLiteral("Name"));
    Q_UNUSED(first);
    FakeRow row;
    row.fields[QStringLiteral("ODD")] = {dao::dbText, false, QVariant(), QVariant()};
    row.fields[QStringLiteral("NAME")] = {dao::dbText, true, QVariant(), QVariant()};
    ScopedScriptedMessages script;
    MoveBlankToForm(row, &window);
    EXPECT_EQ(second->text(), "") << "the pass goes on after a control it could not blank";
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_TRUE(script.last().text.startsWith(QStringLiteral("Error Occurred in Procedure:  MoveBlankToCtrl\r")));
    EXPECT_TRUE(script.last().text.contains(QStringLiteral("438")));
    ASSERT_TRUE(row.columns.contains(QStringLiteral("NAME")));
    EXPECT_FALSE(row.columns[QStringLiteral("NAME")].base.isValid()) << "declared with an empty value";
    EXPECT_TRUE(row.columns[QStringLiteral("NAME")].required);
}

// A disabled box shows the colours of a disabled one: once it passed the
// check, each colour group has the application's colour of that group back.
TEST_F(RequiredCheck, ADisabledControlThatPassesGetsTheDisabledColoursBack)
{
    const QPalette before = QApplication::palette();
    QPalette distinct = before;
    distinct.setColor(QPalette::Disabled, QPalette::Base, QColor(0xD0, 0xD0, 0xD0));
    distinct.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    QApplication::setPalette(distinct);
    const auto restore = qScopeGuard([&before] { QApplication::setPalette(before); });

    auto* name = add(new QLineEdit, QStringLiteral("Name"), dao::dbText, true);
    MoveBlankToForm(row, &window);
    name->setEnabled(false);
    EXPECT_FALSE(MoveFormToDBRow(row, &window));
    EXPECT_EQ(name->palette().color(QPalette::Disabled, QPalette::Base), markRed());
    name->setText(QStringLiteral("Smith"));
    EXPECT_TRUE(MoveFormToDBRow(row, &window));
    const QPalette normal = QApplication::palette(name);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const auto role : {QPalette::Base, QPalette::Button, QPalette::Text, QPalette::WindowText}) {
            EXPECT_EQ(name->palette().color(group, role), normal.color(group, role)) << group << ' ' << role;
        }
    }
    EXPECT_EQ(name->palette().color(QPalette::Disabled, QPalette::Base), QColor(0xD0, 0xD0, 0xD0));
}

// Within a shared walk the passes see the window as it is at each step: a
// control bound anew (SetDataField), even in the middle of a pass, is
// read and shown by its new field, one bound since is found, one destroyed is
// left out.
TEST(BoundControlsPasses, ASharedWalkFollowsControlsBoundAnewOrDestroyed)
{
    QWidget window;
    auto* first = bind(new QLineEdit(&window), QStringLiteral("First"));
    auto* amount = bind(new QLineEdit(&window), QStringLiteral("Old"));
    auto* gone = bind(new QLineEdit(&window), QStringLiteral("Gone"));
    FakeRow row;
    row.fields[QStringLiteral("FIRST")] = {dao::dbText, false, QStringLiteral("shown"), QVariant()};
    row.fields[QStringLiteral("OLD")] = {dao::dbText, false, QStringLiteral("old amount"), QVariant()};
    row.fields[QStringLiteral("NEW")] = {dao::dbText, false, QStringLiteral("new amount"), QVariant()};
    row.fields[QStringLiteral("GONE")] = {dao::dbText, false, QStringLiteral("x"), QVariant()};
    row.fields[QStringLiteral("LATE")] = {dao::dbText, false, QStringLiteral("late"), QVariant()};

    const SharedWalk walk(&window);
    const auto fields = [&window] {
        QStringList out;
        for (const QWidget* c : boundControls(&window)) { out << GetDataField(c); }
        return out;
    };
    EXPECT_EQ(fields(), (QStringList{"FIRST", "OLD", "GONE"}));

    // Showing the first control's value binds the amount box anew, as a
    // window rebinds its boxes when the row shown changes.
    const auto rebind = QObject::connect(first, &QLineEdit::textChanged, &window, [amount](const QString& text) {
        if (text == QStringLiteral("shown")) { SetDataField(amount, QStringLiteral("New")); }
    });
    ScopedScriptedMessages script;
    EXPECT_TRUE(MoveDBRowToForm(row, &window));
    QObject::disconnect(rebind);
    EXPECT_EQ(amount->text(), "new amount");
    EXPECT_FALSE(row.columns.contains(QStringLiteral("OLD")));
    EXPECT_EQ(fields(), (QStringList{"FIRST", "NEW", "GONE"}));

    // Read back, the box fills the column of its new field.
    amount->setText(QStringLiteral("typed"));
    EXPECT_TRUE(MoveFormToDBRow(row, &window));
    EXPECT_EQ(row.columns[QStringLiteral("NEW")].current, QVariant(QStringLiteral("typed")));

    delete gone;
    auto* late = new QLineEdit(&window);
    SetDataField(late, QStringLiteral("Late"));
    EXPECT_EQ(fields(), (QStringList{"FIRST", "NEW", "LATE"}));
    SetDataField(amount, QString());
    EXPECT_EQ(fields(), (QStringList{"FIRST", "LATE"}));
    EXPECT_EQ(GetDataField(amount), QString());
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST(BoundControlsPasses, ReadingAControlWithoutAColumnChangesNothing)
{
    QLineEdit edit(QStringLiteral("x"));
    FakeRow row;
    EXPECT_TRUE(MoveCtrlToColumn(row, QStringLiteral("NONE"), &edit));
    EXPECT_TRUE(row.columns.isEmpty());
}

} // namespace
