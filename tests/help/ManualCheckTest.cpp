// The check the build runs over the manual: a link to a page, a place or a
// picture that is not there, a page left out of the contents, a listing or
// entry window that no page names, and a page naming a window the program
// does not have each stop the build with the fault named; a sound manual gives
// the help project.

#include "tests/support/TestSupport.h"
#include "tests/support/TestPlaces.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <gtest/gtest.h>

namespace {

struct CheckRun {
    int exitCode = -1;
    QString errors;
};

void write(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

QString pageText(const QString& title, const QString& body, const QString& windows = QString())
{
    return QStringLiteral("<html><head><title>%1</title>%3</head><body>%2</body></html>").arg(title, body, windows);
}

// A small manual of two pages and a picture, over sources with one listing.
void writeSoundManual(const TempFolder& root)
{
    write(root.file("manual/contents.txt"), "index.html\norders.html\n");
    write(root.file("manual/index.html"),
          pageText("Manual", "<a href=\"orders.html#lines\">Orders</a><img src=\"images/a.png\">"));
    write(root.file("manual/orders.html"), pageText("Orders", "<h2 id=\"lines\">Lines</h2>",
                                                    "<meta name=\"window\" content=\"frmOrderLst|Order Listing\">"));
    write(root.file("manual/images/a.png"), "png");
    write(root.file("src/orders/frmOrderLst.h"), "class frmOrderLst : public ListingWindow {\n};\n");
}

CheckRun check(const TempFolder& root)
{
    QProcess process;
    process.start(QStringLiteral(QUENZAR_PYTHON), {inSources(QUENZAR_MANUAL_SCRIPT), root.file("manual"),
                                                     root.file("src"), root.file("out")});
    EXPECT_TRUE(process.waitForFinished(-1));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

TEST(ManualCheck, ASoundManualGivesTheHelpProject)
{
    TempFolder root;
    writeSoundManual(root);
    const CheckRun run = check(root);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    QFile project(root.file("out/quenzar.qhp"));
    ASSERT_TRUE(project.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(project.readAll());
    EXPECT_TRUE(text.contains("<section title=\"Manual\" ref=\"index.html\">"));
    EXPECT_TRUE(text.contains("<keyword name=\"Order Listing\" id=\"frmOrderLst\" ref=\"orders.html\"/>"));
    EXPECT_TRUE(text.contains("<file>images/a.png</file>"));
    EXPECT_TRUE(QFile::exists(root.file("out/images/a.png")));
}

TEST(ManualCheck, EachFaultStopsTheBuildAndIsNamed)
{
    struct Case {
        const char* what;
        const char* file;  // under the manual's root folder
        const char* text;  // what the file then holds
        const char* said;
    };
    const Case cases[] = {
        {"a missing page", "manual/index.html", "<html><head><title>M</title></head><a href=\"order.html\">x</a></html>",
         "index.html: link to a missing page: order.html"},
        {"a missing place", "manual/index.html",
         "<html><head><title>M</title></head><a href=\"orders.html#line\">x</a></html>",
         "index.html: link to a missing place: orders.html#line"},
        {"a missing picture", "manual/index.html", "<html><head><title>M</title></head><img src=\"images/b.png\"></html>",
         "index.html: picture that is not there: images/b.png"},
        {"a page left out of the contents", "manual/extra.html", "<html><head><title>E</title></head></html>",
         "extra.html: not listed in contents.txt"},
        {"a page without a title", "manual/index.html", "<html><head></head><p>x</p></html>",
         "index.html: the page has no title"},
        {"a listing no page names", "src/codes/frmTaxLst.h", "class frmTaxLst : public ListingWindow {};",
         "codes/frmTaxLst.h: the window frmTaxLst has no page"},
        {"an entry window no page names", "src/codes/frmTaxAdd.h", "class frmTaxAdd final : public EntryWindow, public X {};",
         "codes/frmTaxAdd.h: the window frmTaxAdd has no page"},
        {"a window the program does not have", "src/orders/frmOrderLst.h", "class frmOrderList : public ListingWindow {};",
         "orders.html: names the window frmOrderLst, which the program does not have"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder root;
        writeSoundManual(root);
        write(root.file(QString::fromLatin1(c.file)), QString::fromLatin1(c.text));
        const CheckRun run = check(root);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.errors.contains(QLatin1String(c.said))) << run.errors.toStdString();
        EXPECT_FALSE(QFile::exists(root.file("out/quenzar.qhp"))) << "no help project from a faulty manual";
    }
}
