#include "core/controls/ServerSettingsBox.h"

#include "core/CommonDialog.h"
#include "core/MessageBoxes.h"
#include "core/controls/BoundBox.h"
#include "core/controls/KeyboardOrder.h"
#include "platform/dao/ServerSettings.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

namespace {

constexpr qint32 CustomFilter = 7;

QPushButton* button(const char* name, const QString& caption, QWidget* parent)
{
    auto* b = named(new QPushButton(caption, parent), name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

ServerSettingsBox::ServerSettingsBox(QWidget* parent)
    : QGroupBox(QStringLiteral("The Shop's Server"), parent), m_server(std::make_unique<dao::server::Settings>())
{
    setObjectName(QStringLiteral("fraServer"));
    m_layout = new QGridLayout(this);
    const auto addRow = [this](const QString& label, QWidget* field, QWidget* beside = nullptr) {
        placeRow(label, field, beside);
    };
    const auto box = [this](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        return edit;
    };

    m_txtServerHost = box("txtServerHost");
    m_txtServerHost->setPlaceholderText(QStringLiteral("server name or address"));
    m_txtServerPort = new QSpinBox(this);
    m_txtServerPort->setObjectName(QStringLiteral("txtServerPort"));
    m_txtServerPort->setRange(1, 65535);
    m_txtServerPort->setValue(5432);
    {
        auto* hostAndPort = new QWidget(this);
        auto* line = new QHBoxLayout(hostAndPort);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(m_txtServerHost, 1);
        auto* portLabel = new QLabel(QStringLiteral("Por&t:"), hostAndPort);
        portLabel->setBuddy(m_txtServerPort);
        line->addWidget(portLabel);
        line->addWidget(m_txtServerPort);
        // The row holds two boxes: the caption's letter goes to the address.
        placeRow(QStringLiteral("&Address:"), hostAndPort, nullptr)->setBuddy(m_txtServerHost);
    }
    m_txtServerDatabase = box("txtServerDatabase");
    addRow(QStringLiteral("&Database:"), m_txtServerDatabase);
    m_txtServerRole = box("txtServerRole");
    addRow(QStringLiteral("&Role:"), m_txtServerRole);
    m_txtServerSecret = box("txtServerSecret");
    m_txtServerSecret->setEchoMode(QLineEdit::Password);
    m_txtServerSecret->setPlaceholderText(QStringLiteral("the role's password"));
    addRow(QStringLiteral("&Password:"), m_txtServerSecret);
    m_cboServerTls = new QComboBox(this);
    m_cboServerTls->setObjectName(QStringLiteral("cboServerTls"));
    // libpq's TLS modes, from none to a checked certificate and name.
    m_cboServerTls->addItems({QStringLiteral("disable"), QStringLiteral("allow"), QStringLiteral("prefer"),
                              QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")});
    m_cboServerTls->setCurrentText(QStringLiteral("prefer"));
    addRow(QStringLiteral("T&LS Mode:"), m_cboServerTls);
    m_txtServerRootCert = box("txtServerRootCert");
    m_txtServerRootCert->setPlaceholderText(QStringLiteral("for verify-ca and verify-full"));
    auto* browseCert = button("cmdBrowseRootCert", QStringLiteral("Browse"), this);
    addRow(QStringLiteral("Root Cert&ificate:"), m_txtServerRootCert, browseCert);
    connect(browseCert, &QPushButton::clicked, this, &ServerSettingsBox::cmdBrowseRootCert_Click);
    m_lastBeforeTest = browseCert;
    m_test = button("cmdTestServer", QStringLiteral("T&est Connection"), this);
    m_layout->addWidget(m_test, m_rows, 1, Qt::AlignLeft);
    connect(m_test, &QPushButton::clicked, this, &ServerSettingsBox::testRequested);
    // The address box sits in a panel with the port, away from its label.
    nameForScreenReaders(*this);
}

QLabel* ServerSettingsBox::placeRow(const QString& label, QWidget* field, QWidget* beside)
{
    auto* caption = new QLabel(label, this);
    caption->setBuddy(field);
    m_layout->addWidget(caption, m_rows, 0);
    m_layout->addWidget(field, m_rows, 1);
    if (beside) { m_layout->addWidget(beside, m_rows, 2); }
    ++m_rows;
    return caption;
}

void ServerSettingsBox::addRow(const QString& label, QWidget* field, QWidget* beside)
{
    m_layout->removeWidget(m_test);
    placeRow(label, field, beside);
    m_layout->addWidget(m_test, m_rows, 1, Qt::AlignLeft);
    // Tab goes through the row before Test Connection, as it is shown.
    QWidget::setTabOrder(m_lastBeforeTest, field);
    m_lastBeforeTest = field;
    if (beside) {
        QWidget::setTabOrder(field, beside);
        m_lastBeforeTest = beside;
    }
    QWidget::setTabOrder(m_lastBeforeTest, m_test);
}

ServerSettingsBox::~ServerSettingsBox() = default;

dao::server::Settings ServerSettingsBox::settings() const
{
    dao::server::Settings settings = *m_server;
    settings.host = m_txtServerHost->text().trimmed();
    settings.port = m_txtServerPort->value();
    settings.database = m_txtServerDatabase->text().trimmed();
    settings.role = m_txtServerRole->text().trimmed();
    settings.sslMode = m_cboServerTls->currentText();
    settings.sslRootCert = m_txtServerRootCert->text().trimmed();
    return settings;
}

void ServerSettingsBox::setSettings(const dao::server::Settings& settings)
{
    *m_server = settings;
    m_txtServerHost->setText(settings.host);
    m_txtServerPort->setValue(settings.port);
    m_txtServerDatabase->setText(settings.database);
    m_txtServerRole->setText(settings.role);
    // The secret is never shown: an empty box keeps the one the server has now.
    m_txtServerSecret->clear();
    const int tls = m_cboServerTls->findText(settings.sslMode);
    m_cboServerTls->setCurrentIndex(tls < 0 ? m_cboServerTls->findText(QStringLiteral("prefer")) : tls);
    m_txtServerRootCert->setText(settings.sslRootCert);
}

dao::server::Settings ServerSettingsBox::trial() const
{
    dao::server::Settings trial = settings();
    if (!m_txtServerSecret->text().isEmpty()) { trial.password = m_txtServerSecret->text(); }
    return trial;
}

dao::server::Settings ServerSettingsBox::keptSettings()
{
    // A workstation keeps where the shop's server is and how it is reached,
    // nothing secret and no role: each person logs on as himself at the
    // login, and the role typed here (the owner's, to make or try the shop)
    // served the trial alone. A secret an older installation kept in the
    // settings, or its password file, is no longer named.
    dao::server::Settings chosen = settings();
    chosen.role.clear();
    chosen.password.clear();
    chosen.passFile.clear();
    m_txtServerRole->clear();
    m_txtServerSecret->clear();
    *m_server = chosen;
    return chosen;
}

void ServerSettingsBox::cmdBrowseRootCert_Click()
{
    try {
        cCommonDialog dialog;
        dialog.setTitle(QStringLiteral("Select the Root Certificate of the Shop's Server"));
        // An empty box starts where the server's client keeps its
        // certificates (~/.postgresql) when the person has that folder.
        QString start = m_txtServerRootCert->text().trimmed();
        if (start.isEmpty()) {
            const QString clientFolder = QDir::home().filePath(QStringLiteral(".postgresql"));
            start = QFileInfo(clientFolder).isDir() ? clientFolder : QDir::homePath();
        }
        dialog.setStartDirectory(start);
        dialog.setFilter(CustomFilter);
        dialog.setCustomFilter(QStringLiteral("Certificates") + QChar(0) + QStringLiteral("*.crt;*.pem") + QChar(0));
        if (!dialog.ShowOpen()) { return; }
        m_txtServerRootCert->setText(dialog.Filename());
    } catch (const std::exception& error) {
        ShowErrorBox(objectName() + QStringLiteral(".cmdBrowseRootCert_Click"), error);
    }
}
