#include "help/HelpWindow.h"

#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtGui/QKeyEvent>
#include <QtHelp/QHelpContentWidget>
#include <QtHelp/QHelpEngine>
#include <QtHelp/QHelpIndexWidget>
#include <QtHelp/QHelpLink>
#include <QtHelp/QHelpSearchEngine>
#include <QtHelp/QHelpSearchQueryWidget>
#include <QtHelp/QHelpSearchResultWidget>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

namespace help {

namespace {

const QString kHelpTitle = QStringLiteral("Help");
// The manual's pages lie in this folder of the help file; its first page opens it.
const QString kFolder = QStringLiteral("manual");
const QString kFirstPage = QStringLiteral("index.html");

[[noreturn]] void raiseHelpError(const QString& text)
{
    throw AppError(-1, QStringLiteral("Help"), text);
}

// The copy of the help file the window reads: made again whenever the help
// file is newer than it (a new version of the program), with its search index.
QString privateCopy(const QString& helpFile)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/help");
    if (!QDir().mkpath(folder)) { raiseHelpError(QStringLiteral("The folder %1 cannot be made.").arg(folder)); }
    const QFileInfo source(helpFile);
    const QString copy = folder + u'/' + source.fileName();
    const QFileInfo made(copy);
    if (made.exists() && made.lastModified() >= source.lastModified()) { return copy; }

    // The search index of the old copy lies beside it.
    QDir(folder + QStringLiteral("/.") + made.completeBaseName()).removeRecursively();
    QStringList manuals;
    {
        QHelpEngineCore original(source.absoluteFilePath());
        original.setReadOnly(true);
        if (!original.setupData()) { raiseHelpError(original.error()); }
        for (const QString& space : original.registeredDocumentations()) {
            manuals.append(original.documentationFileName(space));
        }
    }
    // The manuals lie beside the help file, which names them by their file names.
    for (const QString& path : manuals) {
        const QString to = folder + u'/' + QFileInfo(path).fileName();
        QFile::remove(to);
        if (!QFile::copy(path, to)) { raiseHelpError(QStringLiteral("The manual %1 cannot be read.").arg(path)); }
    }
    QFile::remove(copy);
    if (!QFile::copy(source.absoluteFilePath(), copy)) {
        raiseHelpError(QStringLiteral("The help file cannot be copied to %1.").arg(folder));
    }
    return copy;
}

QPointer<HelpWindow>& theWindow()
{
    static QPointer<HelpWindow> window;
    return window;
}

// The names a page may know a window by: its object name, then its class and
// the classes it derives from, without their namespaces.
QStringList namesOf(const QWidget* w)
{
    QStringList names;
    if (!w->objectName().isEmpty()) { names.append(w->objectName()); }
    for (const QMetaObject* meta = w->metaObject(); meta && meta != &QWidget::staticMetaObject;
         meta = meta->superClass()) {
        const QString name = QString::fromLatin1(meta->className());
        const qsizetype scope = name.lastIndexOf(QLatin1String("::"));
        names.append(scope < 0 ? name : name.mid(scope + 2));
    }
    return names;
}

class HelpKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) { return false; }
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) { return false; }
        // Taken before any shortcut: F1 is the help of the window it is pressed in.
        key->accept();
        if (event->type() == QEvent::KeyPress) {
            // The key goes to the widget with the keyboard (by way of its window).
            QWidget* at = qobject_cast<QWidget*>(watched);
            if (!at) { at = QApplication::focusWidget(); }
            if (!at) { at = QApplication::activeWindow(); }
            showHelpFor(at);
        }
        return true;
    }
};

} // namespace

QString helpFilePath()
{
    const QString name = QSettings().value(QStringLiteral("Help/HelpFile"), QStringLiteral("Quenzar.qhc")).toString();
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(name);
}

class HelpBrowser : public QTextBrowser {
public:
    HelpBrowser(QHelpEngine& engine, QWidget* parent) : QTextBrowser(parent), m_engine(engine)
    {
        setObjectName(QStringLiteral("helpPage"));
        setOpenLinks(true);
        setOpenExternalLinks(true);
    }

    QVariant loadResource(int type, const QUrl& name) override
    {
        const QUrl url = name.isRelative() ? source().resolved(name) : name;
        if (url.scheme() == QLatin1String("qthelp")) { return m_engine.fileData(url); }
        return QTextBrowser::loadResource(type, name);
    }

private:
    QHelpEngine& m_engine;
};

HelpWindow::HelpWindow(const QString& collection, QWidget* parent)
    : QMainWindow(parent), m_engine(std::make_unique<QHelpEngine>(privateCopy(collection)))
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Quenzar Help"));
    setAttribute(Qt::WA_DeleteOnClose);
    if (!m_engine->setupData()) { raiseHelpError(m_engine->error()); }
    if (m_engine->registeredDocumentations().isEmpty()) { raiseHelpError(QStringLiteral("The help file holds no manual.")); }
    createControls();
    // The search index is made in the background the first time.
    m_engine->searchEngine()->scheduleIndexDocumentation();
    resize(980, 680);
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::createControls()
{
    m_browser = new HelpBrowser(*m_engine, this);

    m_navigation = new QTabWidget(this);
    m_navigation->setObjectName(QStringLiteral("helpNavigation"));
    QHelpContentWidget* contents = m_engine->contentWidget();
    contents->setObjectName(QStringLiteral("helpContents"));
    m_navigation->addTab(contents, QStringLiteral("&Contents"));
    connect(contents, &QHelpContentWidget::linkActivated, this, &HelpWindow::showPage);
    // The pages stand open under the manual's first page.
    connect(m_engine->contentModel(), &QHelpContentModel::contentsCreated, contents,
            [contents] { contents->expandToDepth(0); });

    auto* indexPage = new QWidget;
    auto* indexLayout = new QVBoxLayout(indexPage);
    auto* lookFor = new QLabel(QStringLiteral("&Look for:"), indexPage);
    m_indexFilter = new QLineEdit(indexPage);
    m_indexFilter->setObjectName(QStringLiteral("helpIndexFilter"));
    lookFor->setBuddy(m_indexFilter);
    QHelpIndexWidget* index = m_engine->indexWidget();
    index->setObjectName(QStringLiteral("helpIndex"));
    indexLayout->addWidget(lookFor);
    indexLayout->addWidget(m_indexFilter);
    indexLayout->addWidget(index);
    m_navigation->addTab(indexPage, QStringLiteral("&Index"));
    connect(m_indexFilter, &QLineEdit::textChanged, index, [index](const QString& text) { index->filterIndices(text); });
    connect(m_indexFilter, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
    connect(index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink& document, const QString&) { showPage(document.url); });
    connect(index, &QHelpIndexWidget::documentsActivated, this, [this](const QList<QHelpLink>& documents, const QString&) {
        if (!documents.isEmpty()) { showPage(documents.first().url); }
    });

    auto* searchPage = new QWidget;
    auto* searchLayout = new QVBoxLayout(searchPage);
    QHelpSearchEngine* search = m_engine->searchEngine();
    searchLayout->addWidget(search->queryWidget());
    searchLayout->addWidget(search->resultWidget(), 1);
    m_navigation->addTab(searchPage, QStringLiteral("&Search"));
    connect(search->queryWidget(), &QHelpSearchQueryWidget::search, search,
            [search] { search->search(search->queryWidget()->searchInput()); });
    connect(search->resultWidget(), &QHelpSearchResultWidget::requestShowLink, this, &HelpWindow::showPage);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_navigation);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({280, 700});
    setCentralWidget(splitter);

    QToolBar* bar = addToolBar(QStringLiteral("Pages"));
    bar->setObjectName(QStringLiteral("helpToolBar"));
    bar->setMovable(false);
    QAction* back = bar->addAction(QStringLiteral("&Back"), m_browser, &QTextBrowser::backward);
    back->setObjectName(QStringLiteral("helpBack"));
    back->setShortcut(QKeySequence::Back);
    back->setEnabled(false);
    QAction* forward = bar->addAction(QStringLiteral("&Forward"), m_browser, &QTextBrowser::forward);
    forward->setObjectName(QStringLiteral("helpForward"));
    forward->setShortcut(QKeySequence::Forward);
    forward->setEnabled(false);
    QAction* first = bar->addAction(QStringLiteral("&Contents"), this, &HelpWindow::showContents);
    first->setObjectName(QStringLiteral("helpFirstPage"));
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        setWindowTitle(QStringLiteral("Quenzar Help - ") + pageTitle());
        m_engine->contentWidget()->setCurrentIndex(m_engine->contentWidget()->indexOf(url));
    });

    setTabOrder(m_navigation, m_indexFilter);
    setTabOrder(m_indexFilter, index);
    setTabOrder(index, m_browser);
}

QUrl HelpWindow::firstPage() const
{
    QUrl url;
    url.setScheme(QStringLiteral("qthelp"));
    url.setHost(m_engine->registeredDocumentations().constFirst());
    url.setPath(u'/' + kFolder + u'/' + kFirstPage);
    return url;
}

void HelpWindow::showContents()
{
    showPage(firstPage());
}

bool HelpWindow::showPageOf(const QString& windowClass)
{
    const QList<QHelpLink> pages = m_engine->documentsForIdentifier(windowClass);
    if (pages.isEmpty()) { return false; }
    showPage(pages.constFirst().url);
    return true;
}

void HelpWindow::showPage(const QUrl& url)
{
    m_browser->setSource(url);
}

QString HelpWindow::pageTitle() const
{
    return m_browser->documentTitle();
}

QUrl HelpWindow::pageUrl() const
{
    return m_browser->source();
}

QTextBrowser* HelpWindow::browser() const
{
    return m_browser;
}

HelpWindow* helpWindow()
{
    return theWindow();
}

HelpWindow* openHelpWindow()
{
    QPointer<HelpWindow>& window = theWindow();
    // Beside a modal window the help stays usable only as a window of its own.
    QWidget* modal = QApplication::activeModalWidget();
    if (!window) {
        const QString file = helpFilePath();
        if (!QFileInfo::exists(file)) {
            MsgBox(QStringLiteral("The help file is not installed:\n") + QDir::toNativeSeparators(file),
                   MsgButtons::OKOnly | MsgButtons::Information, kHelpTitle);
            return nullptr;
        }
        try {
            window = new HelpWindow(file, modal);
        } catch (const AppError& error) {
            MsgBox(QStringLiteral("The help file cannot be read:\n") + QDir::toNativeSeparators(file) + u'\n'
                       + error.description(),
                   MsgButtons::OKOnly | MsgButtons::Critical, kHelpTitle);
            return nullptr;
        }
    } else if (modal && window->parentWidget() != modal) {
        window->setParent(modal, Qt::Window);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void showHelpContents()
{
    if (HelpWindow* window = openHelpWindow()) { window->showContents(); }
}

void showHelpFor(QWidget* widget)
{
    HelpWindow* window = openHelpWindow();
    if (!window) { return; }
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (w == window) { break; }
        for (const QString& name : namesOf(w)) {
            if (window->showPageOf(name)) { return; }
        }
    }
    window->showContents();
}

void installHelpKey()
{
    static QPointer<HelpKeyFilter> filter;
    if (filter || !qApp) { return; }
    filter = new HelpKeyFilter(qApp);
    qApp->installEventFilter(filter);
}

} // namespace help
