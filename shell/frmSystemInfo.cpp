#include "shell/frmSystemInfo.h"

#include "core/WindowHelpers.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "shell/DataAccessInfo.h"

#include <QtCore/QLibraryInfo>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using dataAccessInfo::Component;

frmSystemInfo::frmSystemInfo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSystemInfo"));
    setWindowTitle(QStringLiteral("System Data Acesss Info"));

    auto* grid = new QGridLayout;
    addRow(*grid, QStringLiteral("lblJetVersion"), QStringLiteral("SQLite Version:"), QStringLiteral("txtJetVersion"));
    addRow(*grid, QStringLiteral("lblMDACVersion"), QStringLiteral("Qt SQL Version:"), QStringLiteral("txtMDACVersion"));
    addRow(*grid, QStringLiteral("lblSodiumVersion"), QStringLiteral("libsodium Version:"),
           QStringLiteral("txtSodiumVersion"));
    addRow(*grid, QStringLiteral("lblCrystalInfo"), QStringLiteral("Printing Info:"), QStringLiteral("txtCrystalInfo"));
    addRow(*grid, QStringLiteral("lblQuickBooksSDQInfo"), QStringLiteral("QuickBooks SDK Info:"),
           QStringLiteral("txtQuickBooksSDQInfo"));
    addRow(*grid, QStringLiteral("lblPeachTreeSDK"), QStringLiteral("Peachtree SDK Info:"),
           QStringLiteral("txtPeachTreeSDK"));
    addRow(*grid, QStringLiteral("lblWinPath"), QStringLiteral("Library Path:"), QStringLiteral("txtWinPath"));
    grid->setColumnStretch(1, 1);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(bottom);
    resize(560, 300);
}

frmSystemInfo::~frmSystemInfo() = default;

QLineEdit* frmSystemInfo::addRow(QGridLayout& grid, const QString& labelName, const QString& caption,
                                 const QString& boxName)
{
    auto* label = new QLabel(caption, this);
    label->setObjectName(labelName);
    auto* box = new QLineEdit(this);
    box->setObjectName(boxName);
    box->setReadOnly(true);
    box->setMinimumWidth(360);
    label->setBuddy(box);
    const int row = grid.rowCount();
    grid.addWidget(label, row, 0);
    grid.addWidget(box, row, 1);
    return box;
}

QString frmSystemInfo::rowText(const QString& box) const
{
    const auto* edit = findChild<QLineEdit*>(box);
    return edit ? edit->text() : QString();
}

void frmSystemInfo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_loaded) { return; }
    m_loaded = true;
    CenterForm(*this);
    Form_Load();
}

void frmSystemInfo::Form_Load()
{
    const auto set = [this](const char* box, const QString& text) {
        findChild<QLineEdit*>(QLatin1String(box))->setText(text);
    };
    const auto versionOf = [](Component component) {
        return dataAccessInfo::versionText(component, dataAccessInfo::runtimeVersion(component));
    };
    try {
        set("txtJetVersion", versionOf(Component::Sqlite));
        set("txtMDACVersion", dataAccessInfo::sqliteDriverAvailable()
                                  ? versionOf(Component::Qt)
                                  : QStringLiteral("Qt SQL SQLite Driver Not Found"));
        set("txtSodiumVersion", versionOf(Component::Sodium));
        // Printing is Qt Print Support, of the same release as the rest of Qt.
        set("txtCrystalInfo", QStringLiteral("Qt Print Support:  ")
                                  + dataAccessInfo::productVersion(dataAccessInfo::runtimeVersion(Component::Qt)));
        // The accounting link has no library of its own on this workstation.
        set("txtQuickBooksSDQInfo", QStringLiteral("QBFC Library Not Found in Default Directory"));
        set("txtWinPath", QLibraryInfo::path(QLibraryInfo::LibrariesPath));
        set("txtPeachTreeSDK", m_peachTreeSDK);
    } catch (const AppError& error) {
        MsgBox(error.description(), MsgButtons::OKOnly);
    }
}
