#include "tests/app/WindowWalk.h"

#include "app/Program.h"
#include "core/Globals.h"
#include "core/ListingWindows.h"
#include "core/clsData.h"
#include "core/controls/DateCombo.h"
#include "core/entry/EntryWindow.h"
#include "core/entry/ListingWindow.h"
#include "imaging/frmTiffView.h"
#include "import/frmImportData.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/print/PrintPreview.h"
#include "shell/MainMenu.h"
#include "shell/RightsPolicy.h"
#include "shell/frmDesktop.h"
#include "tests/support/PdfReader.h"

#include <QtCore/QSettings>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>

void WindowWalk::startTheProgram()
{
    resetProgramState();
    QSettings().remove(QStringLiteral("FormPositions"));
    program::registerSubsystems();
    pdf = std::make_shared<print::PdfOutput>(print::PdfOutput::defaultFormat(),
                                             print::PdfOutput::numberedFiles(pdfs.path(), QStringLiteral("page")));
    printer.emplace(pdf);
}

void WindowWalk::openMainWindow(const RightsPolicy& rights)
{
    main = std::make_unique<MDIForm>(windowOpeners(), listingWindows());
    program::installMainWindowCommands(*main);
    main->applyRights(rights);
    main->resize(1280, 800);
    main->show();
    desktop = main->showDesktop();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
}

void WindowWalk::closeTheProgram()
{
    const QList<QWidget*> open = windowOpeners().openWindows();
    for (QWidget* w : open) {
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        delete w;
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<print::PrintPreviewWindow*>(top) || qobject_cast<frmTiffView*>(top)
            || qobject_cast<qximport::frmImportData*>(top)) {
            top->setAttribute(Qt::WA_DeleteOnClose, false);
            delete top;
        }
    }
    desktop = nullptr;
    main.reset();
    printer.reset();
    gclsData.reset();
}

std::string WindowWalk::texts() const
{
    QStringList t;
    for (const ShownMessage& m : messages.shown()) { t.append(m.title + QStringLiteral(": ") + m.text); }
    return t.join(u'|').toStdString();
}

void WindowWalk::pause()
{
    QTest::qWait(20);
}

void WindowWalk::click(QWidget* w)
{
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    const QPoint at = qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w) ? QPoint(8, w->height() / 2)
                                                                                     : w->rect().center();
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    pause();
}

void WindowWalk::tick(QCheckBox* box, bool on)
{
    ASSERT_NE(box, nullptr);
    if (box->isChecked() != on) { click(box); }
}

void WindowWalk::type(QWidget* box, const QString& text)
{
    ASSERT_NE(box, nullptr);
    box->setFocus(Qt::TabFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(box)) { edit->selectAll(); }
    if (auto* edit = qobject_cast<QPlainTextEdit*>(box)) { edit->selectAll(); }
    QTest::keyClicks(box, text);
    if (!qobject_cast<QPlainTextEdit*>(box)) { QTest::keyClick(box, Qt::Key_Tab); }
    pause();
}

void WindowWalk::date(DateCombo* box, const QDate& day)
{
    ASSERT_NE(box, nullptr);
    type(box->lineEdit(), day.toString(QStringLiteral("MMddyyyy")));
}

void WindowWalk::choose(QComboBox* list, const QString& wanted)
{
    ASSERT_NE(list, nullptr);
    list->setFocus(Qt::TabFocusReason);
    if (list->currentText().startsWith(wanted, Qt::CaseInsensitive)) { return; }
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i <= list->count() && !list->currentText().startsWith(wanted, Qt::CaseInsensitive); ++i) {
        QTest::keyClick(list, Qt::Key_Down);
    }
    ASSERT_TRUE(list->currentText().startsWith(wanted, Qt::CaseInsensitive))
        << list->objectName().toStdString() << " shows " << list->currentText().toStdString();
    pause();
}

void WindowWalk::pick(QComboBox* list, const QString& wanted)
{
    ASSERT_NE(list, nullptr);
    list->showPopup();
    QAbstractItemView* view = list->view();
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        const QModelIndex at = view->model()->index(r, list->modelColumn());
        if (!at.data().toString().startsWith(wanted, Qt::CaseInsensitive)) { continue; }
        const QPoint centre = view->visualRect(at).center();
        QTest::mouseMove(view->viewport(), centre);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
        QTest::qWait(30);
        return;
    }
    ADD_FAILURE() << "no row " << wanted.toStdString() << " in " << list->objectName().toStdString();
    list->hidePopup();
}

ListingWindow* WindowWalk::listing(const char* name)
{
    return qobject_cast<ListingWindow*>(windowOpeners().instance(QLatin1String(name)));
}

void WindowWalk::closeWindow(QWidget* w)
{
    ASSERT_NE(w, nullptr);
    if (auto* entry = qobject_cast<EntryWindow*>(w)) {
        click(entry->cmdClose());
    } else if (auto* list = qobject_cast<ListingWindow*>(w)) {
        click(list->cmdClose());
    } else if (auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
        frame->close();
    } else {
        w->close();
    }
    pause();
}

void WindowWalk::menu(const char* item)
{
    QAction* action = main->mainMenu().item(QLatin1String(item));
    ASSERT_NE(action, nullptr) << item;
    ASSERT_TRUE(action->isEnabled()) << item;
    action->trigger();
    pause();
}

QMdiArea* WindowWalk::area() const
{
    return main->findChild<QMdiArea*>();
}

QWidget* WindowWalk::activeWindow() const
{
    QMdiSubWindow* sub = area()->activeSubWindow();
    return sub ? sub->widget() : nullptr;
}

void WindowWalk::activate(QWidget* w)
{
    area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    pause();
}

void WindowWalk::backToMain()
{
    if (QApplication::activeWindow() == main.get()) { return; }
    main->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(main.get()));
}

void WindowWalk::backAtTheMenu()
{
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList left;
    for (QMdiSubWindow* sub : area()->subWindowList()) {
        if (sub->widget() && !qobject_cast<frmDesktop*>(sub->widget())) { left << sub->widget()->objectName(); }
    }
    EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    main->activateWindow();
}

QVariant WindowWalk::value(dao::Database& db, const QString& sql)
{
    auto rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
    return rs->EOF_() ? QVariant(QStringLiteral("<no row>")) : rs->Fields(0).Value();
}

QString WindowWalk::printedSince(qsizetype before) const
{
    QStringList text;
    for (qsizetype i = before; i < pdf->writtenFiles().size(); ++i) {
        text.append(pdfPages(pdf->writtenFiles().at(i)).join(u'\n'));
    }
    return text.join(u'\n');
}

QString WindowWalk::previewsShown()
{
    QStringList text;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* preview = qobject_cast<print::PrintPreviewWindow*>(top);
        if (!preview || !preview->isVisible()) { continue; }
        const QString file = pdfs.path() + QStringLiteral("preview-%1.pdf").arg(++previews);
        print::writePdf(preview->document(), file);
        text.append(pdfPages(file).join(u'\n'));
        preview->close();
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return text.join(u'\n');
}
