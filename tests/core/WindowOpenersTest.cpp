#include "core/ListingWindows.h"
#include "core/WindowOpeners.h"
#include "platform/runtime/AppError.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

namespace {

// An entry window as the subsystems write them: key properties, PushedButton
// and the Display entry point.
class EntryWindow : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int OrderNum READ OrderNum WRITE setOrderNum)
    Q_PROPERTY(int PushedButton READ PushedButton WRITE setPushedButton)
public:
    int OrderNum() const { return m_orderNum; }
    void setOrderNum(int value) { m_orderNum = value; }
    int PushedButton() const { return m_pushed; }
    void setPushedButton(int value) { m_pushed = value; }
    Q_INVOKABLE void Display() { displayedWith = m_orderNum; }

    int displayedWith = 0;

private:
    int m_orderNum = 0;
    int m_pushed = -99;
};

class OpenersTest : public ::testing::Test {
protected:
    OpenersTest()
    {
        window.setCentralWidget(area);
        window.resize(800, 600);
        window.show();
    }

    // Registers a plain window under the name and counts its creations.
    void registerCounted(const QString& name)
    {
        openers.registerOpener(name, [this, name] {
            ++created[name];
            auto* w = new QWidget;
            w->setWindowTitle(name);
            return w;
        });
    }

    QMainWindow window;
    QMdiArea* area = new QMdiArea;
    WindowOpeners openers{area};
    QHash<QString, int> created;
};

TEST_F(OpenersTest, ShowOpensTheSingleInstanceAndBringsItForward)
{
    registerCounted(QStringLiteral("frmOrderLst"));
    registerCounted(QStringLiteral("frmCustomerLst"));

    QWidget* orders = openers.show(QStringLiteral("frmOrderLst"));
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(orders->objectName(), QStringLiteral("frmOrderLst"));
    auto* frame = qobject_cast<QMdiSubWindow*>(orders->parentWidget());
    ASSERT_NE(frame, nullptr) << "a listing is a child window of the area";
    EXPECT_TRUE(frame->isVisible());

    QWidget* customers = openers.show(QStringLiteral("frmCustomerLst"));
    EXPECT_EQ(area->activeSubWindow()->widget(), customers);

    EXPECT_EQ(openers.show(QStringLiteral("frmOrderLst")), orders);
    EXPECT_EQ(created.value(QStringLiteral("frmOrderLst")), 1);
    EXPECT_EQ(area->activeSubWindow(), frame) << "opening it again brings the same window forward";
    EXPECT_EQ(openers.instance(QStringLiteral("frmOrderLst")), orders);

    frame->showMinimized();
    openers.show(QStringLiteral("frmOrderLst"));
    EXPECT_FALSE(frame->isMinimized());

    // Closed, the window is gone; the next show creates it again.
    frame->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openers.instance(QStringLiteral("frmOrderLst")), nullptr);
    EXPECT_NE(openers.show(QStringLiteral("frmOrderLst")), nullptr);
    EXPECT_EQ(created.value(QStringLiteral("frmOrderLst")), 2);
}

TEST_F(OpenersTest, OpenNewCreatesAnInstanceEachTimeWithTheCallersProperties)
{
    openers.registerOpener(QStringLiteral("frmOrderNew"), [] { return new EntryWindow; });
    QList<int> seenInSetup;
    const auto display = [&seenInSetup](QWidget& w) {
        seenInSetup.append(w.property("OrderNum").toInt());
        invokeDisplay(w);
    };
    const QVariantMap properties = {{QStringLiteral("OrderNum"), -1},
                                    {QStringLiteral("PushedButton"), 0},
                                    {QStringLiteral("LocationNum"), 3}};

    auto* first = qobject_cast<EntryWindow*>(openers.openNew(QStringLiteral("frmOrderNew"), properties, display));
    auto* second = qobject_cast<EntryWindow*>(openers.openNew(QStringLiteral("frmOrderNew"), properties, display));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(area->subWindowList().size(), 2);
    EXPECT_EQ(seenInSetup, (QList<int>{-1, -1})) << "the properties are set before the setup runs";
    EXPECT_EQ(first->PushedButton(), 0);
    EXPECT_EQ(first->displayedWith, -1);
    EXPECT_EQ(first->property("LocationNum").toInt(), 3) << "a property the class lacks is kept as a dynamic one";
    EXPECT_EQ(openers.instance(QStringLiteral("frmOrderNew")), nullptr) << "new instances are not the single one";
    EXPECT_EQ(openers.openWindows().size(), 2);
}

TEST_F(OpenersTest, OpenModalWaitsForTheWindowAndLetsTheCallerReadItBeforeItGoes)
{
    openers.registerOpener(QStringLiteral("frmDatabaseLocation"), [] { return new QDialog; });
    QPointer<QWidget> ran;
    openers.setModalRunner([&ran](QWidget& w) {
        ran = &w;
        w.setProperty("PushedButton", QStringLiteral("OK"));
        return 1;
    });
    QString pushed;
    const int result = openers.openModal(
        QStringLiteral("frmDatabaseLocation"), {{QStringLiteral("DBType"), QStringLiteral("ACCESS")}},
        [](QWidget& w) { EXPECT_EQ(w.property("DBType").toString(), QStringLiteral("ACCESS")); },
        [&pushed](QWidget& w) { pushed = w.property("PushedButton").toString(); });

    EXPECT_EQ(result, 1);
    EXPECT_EQ(pushed, QStringLiteral("OK"));
    EXPECT_TRUE(ran.isNull()) << "the modal window is deleted after it closed";
    EXPECT_TRUE(area->subWindowList().isEmpty()) << "a modal window is not a child window of the area";
}

TEST_F(OpenersTest, TheDefaultModalRunnerReturnsWhenTheWindowCloses)
{
    openers.registerOpener(QStringLiteral("dlg"), [] { return new QDialog; });
    openers.registerOpener(QStringLiteral("plain"), [] { return new QWidget; });
    for (const QString& name : {QStringLiteral("dlg"), QStringLiteral("plain")}) {
        QTimer::singleShot(10, [] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->accept();
            } else {
                modal->close();
            }
        });
        const int result = openers.openModal(name);
        EXPECT_EQ(result, name == QLatin1String("dlg") ? int(QDialog::Accepted) : 0) << name.toStdString();
    }
}

// A window closed while the modal window it opened runs (a screen reader
// reaches what the modal window blocks) stays until the call returns, for the
// handler that waits on it; a window opened and closed meanwhile goes at once.
TEST_F(OpenersTest, AWindowClosedUnderAModalWindowGoesOnlyWhenTheCallReturns)
{
    registerCounted(QStringLiteral("frmUserLt"));
    registerCounted(QStringLiteral("frmCalculator"));
    openers.registerOpener(QStringLiteral("frmUsrMn"), [] { return new QDialog; });
    QPointer<QWidget> listing = openers.show(QStringLiteral("frmUserLt"));
    QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow*>(listing->parentWidget());
    ASSERT_NE(frame, nullptr);
    QPointer<QWidget> openedMeanwhile;
    bool closedMeanwhileGone = false;
    QTimer::singleShot(0, [&] {
        frame->close();
        openedMeanwhile = openers.openNew(QStringLiteral("frmCalculator"));
        openedMeanwhile->parentWidget()->close();
        QTimer::singleShot(0, [&] {
            closedMeanwhileGone = openedMeanwhile.isNull();
            EXPECT_FALSE(listing.isNull()) << "still waited for";
            qobject_cast<QDialog*>(QApplication::activeModalWidget())->accept();
        });
    });
    openers.openModal(QStringLiteral("frmUsrMn"));

    EXPECT_TRUE(closedMeanwhileGone);
    ASSERT_FALSE(listing.isNull()) << "the handler goes on with its window";
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(area->subWindowList().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(listing.isNull()) << "closed, it goes once the call has returned";
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(openers.openWindows().isEmpty());
}

TEST_F(OpenersTest, DialogClassesStayDialogsOverTheMainWindow)
{
    openers.registerOpener(QStringLiteral("frmCalculator"), [] { return new QDialog; });
    QWidget* calculator = openers.show(QStringLiteral("frmCalculator"));
    EXPECT_TRUE(calculator->isWindow());
    EXPECT_EQ(calculator->parentWidget(), &window);
    EXPECT_TRUE(area->subWindowList().isEmpty());
    EXPECT_EQ(openers.show(QStringLiteral("frmCalculator")), calculator);
}

TEST_F(OpenersTest, RegistrationIsAnnouncedAndAMissingOpenerRaises)
{
    int changed = 0;
    QObject::connect(&openers, &WindowOpeners::openersChanged, [&changed] { ++changed; });
    EXPECT_FALSE(openers.hasOpener(QStringLiteral("frmZipCodeLst")));
    try {
        openers.show(QStringLiteral("frmZipCodeLst"));
        FAIL() << "no error for a window without opener";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number(), WindowOpeners::NoOpenerError);
        EXPECT_TRUE(error.description().contains(QStringLiteral("frmZipCodeLst")));
    }
    EXPECT_THROW(openers.openNew(QStringLiteral("frmZipCodeLst")), AppError);
    EXPECT_THROW(openers.openModal(QStringLiteral("frmZipCodeLst")), AppError);

    registerCounted(QStringLiteral("frmZipCodeLst"));
    EXPECT_TRUE(openers.hasOpener(QStringLiteral("frmZipCodeLst")));
    EXPECT_EQ(openers.names(), QStringList{QStringLiteral("frmZipCodeLst")});
    openers.unregisterOpener(QStringLiteral("frmZipCodeLst"));
    openers.unregisterOpener(QStringLiteral("frmZipCodeLst"));
    EXPECT_EQ(changed, 2) << "only real changes are announced";

    openers.registerOpener(QStringLiteral("broken"), [] { return nullptr; });
    EXPECT_THROW(openers.show(QStringLiteral("broken")), AppError);
}

TEST(WindowMembers, DisplayAndControlTexts)
{
    EntryWindow entry;
    entry.setOrderNum(42);
    invokeDisplay(entry);
    EXPECT_EQ(entry.displayedWith, 42);

    QWidget plain;
    plain.setObjectName(QStringLiteral("frmBackup"));
    try {
        invokeDisplay(plain);
        FAIL() << "a window without Display";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number(), 438);
        EXPECT_TRUE(error.description().endsWith(QStringLiteral("frmBackup.Display")));
    }

    auto* label = new QLabel(&plain);
    label->setObjectName(QStringLiteral("txtDirectory"));
    auto* edit = new QLineEdit(QStringLiteral("old"), &plain);
    edit->setObjectName(QStringLiteral("txtFileName"));
    auto* button = new QPushButton(&plain);
    button->setObjectName(QStringLiteral("OkButton"));
    setControlText(plain, QStringLiteral("txtDirectory"), QStringLiteral("/srv/data/"));
    setControlText(plain, QStringLiteral("txtFileName"), QString());
    setControlText(plain, QStringLiteral("OkButton"), QStringLiteral("&Ok"));
    EXPECT_EQ(label->text(), QStringLiteral("/srv/data/"));
    EXPECT_EQ(edit->text(), QString());
    EXPECT_EQ(button->text(), QStringLiteral("&Ok"));
    EXPECT_THROW(setControlText(plain, QStringLiteral("txtMissing"), QStringLiteral("x")), AppError);
}

TEST(ListingRegistry, ClearFilterReachesTheOpenListingByItsName)
{
    ListingWindows listings;
    QStringList cleared;
    auto orders = std::make_unique<QObject>();
    auto customers = std::make_unique<QObject>();
    listings.registerListing(QStringLiteral("frmOrderLst"), orders.get(),
                             [&cleared] { cleared.append(QStringLiteral("orders")); });
    listings.registerListing(QStringLiteral("frmCustomerLst"), customers.get(),
                             [&cleared] { cleared.append(QStringLiteral("customers")); });

    struct Case {
        const char* name;
        bool found;
    };
    const Case cases[] = {
        {"frmCustomerLst", true},
        {"frmOrderLst", true},
        {"frmorderlst", false},  // compared with regard to case
        {"", false},
        {"frmZipCodeLst", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(listings.clearFilter(QString::fromLatin1(c.name)), c.found) << c.name;
    }
    EXPECT_EQ(cleared, (QStringList{QStringLiteral("customers"), QStringLiteral("orders")}));

    // A closed listing leaves the registry; its name no longer calls anything.
    orders.reset();
    EXPECT_FALSE(listings.isRegistered(QStringLiteral("frmOrderLst")));
    EXPECT_FALSE(listings.clearFilter(QStringLiteral("frmOrderLst")));

    // A listing opened again under the name keeps its entry when the old one goes.
    auto again = std::make_unique<QObject>();
    auto old = std::make_unique<QObject>();
    listings.registerListing(QStringLiteral("frmCustomerLst"), old.get(), [] {});
    listings.registerListing(QStringLiteral("frmCustomerLst"), again.get(),
                             [&cleared] { cleared.append(QStringLiteral("again")); });
    old.reset();
    customers.reset();
    EXPECT_TRUE(listings.clearFilter(QStringLiteral("frmCustomerLst")));
    EXPECT_EQ(cleared.last(), QStringLiteral("again"));
}

TEST(ListingRegistry, FilterBannerAndRowCountGoToTheMainWindow)
{
    ShowFilterStatus(true, QStringLiteral("ignored without a main window"));
    ShowRowCount(5);

    QList<QPair<bool, QString>> banner;
    QString rowCount;
    setFilterStatusHandler([&banner](bool show, const QString& caption) { banner.append({show, caption}); });
    setRowCountHandler([&rowCount](const QString& text) { rowCount = text; });
    ShowFilterStatus(true, QStringLiteral("Order Filter On - Click Here to Clear"));
    ShowFilterStatus(false, QString());
    ShowRowCount(1234);
    setFilterStatusHandler({});
    setRowCountHandler({});

    ASSERT_EQ(banner.size(), 2);
    EXPECT_EQ(banner.at(0), qMakePair(true, QStringLiteral("Order Filter On - Click Here to Clear")));
    EXPECT_FALSE(banner.at(1).first);
    EXPECT_EQ(rowCount, QStringLiteral("Row Count: 1234"));
    EXPECT_EQ(rowCountText(0), QStringLiteral("Row Count: 0"));
}

} // namespace

#include "WindowOpenersTest.moc"
