#pragma once
// The boxes that name the shop's PostgreSQL server: address and port,
// database, role, password, TLS mode and root certificate, with Test
// Connection. Set Preferences and the move of a folder to the server choose
// the server through them. The role and password typed serve the trial (the
// shop's owner makes a new shop, a person tries his own login): neither is
// kept, nor written to any file; the person logs on at the login.

#include <QtWidgets/QGroupBox>
#include <memory>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace dao::server {
struct Settings;
}

class ServerSettingsBox : public QGroupBox {
    Q_OBJECT
public:
    explicit ServerSettingsBox(QWidget* parent = nullptr);
    ~ServerSettingsBox() override;

    // The server as the boxes show it, over what they do not show of the
    // settings last set (schemas, password file); the password typed is not
    // part of it.
    dao::server::Settings settings() const;
    // Shows the settings; the password box is emptied (an empty box keeps
    // the secret the password file has).
    void setSettings(const dao::server::Settings& settings);
    // The settings with the password typed, for a logon that tries them.
    dao::server::Settings trial() const;
    // After a logon with trial() succeeded: the settings to keep, without
    // the role, any password or password file; the password box is emptied.
    dao::server::Settings keptSettings();
    // A row of the caller's own (a caption with its box and a button beside
    // it) shown above Test Connection, Tab going through it in that order.
    void addRow(const QString& label, QWidget* field, QWidget* beside = nullptr);

    QLineEdit* txtServerHost() const { return m_txtServerHost; }
    QSpinBox* txtServerPort() const { return m_txtServerPort; }
    QLineEdit* txtServerDatabase() const { return m_txtServerDatabase; }
    QLineEdit* txtServerRole() const { return m_txtServerRole; }
    QLineEdit* txtServerSecret() const { return m_txtServerSecret; }
    QComboBox* cboServerTls() const { return m_cboServerTls; }
    QLineEdit* txtServerRootCert() const { return m_txtServerRootCert; }

Q_SIGNALS:
    // Test Connection was pressed.
    void testRequested();

public Q_SLOTS:
    void cmdBrowseRootCert_Click();

private:
    // A caption, its box and what stands beside it, as the next row.
    QLabel* placeRow(const QString& label, QWidget* field, QWidget* beside);

    std::unique_ptr<dao::server::Settings> m_server;
    QGridLayout* m_layout = nullptr;
    int m_rows = 0;
    QPushButton* m_test = nullptr;
    QWidget* m_lastBeforeTest = nullptr;
    QLineEdit* m_txtServerHost = nullptr;
    QSpinBox* m_txtServerPort = nullptr;
    QLineEdit* m_txtServerDatabase = nullptr;
    QLineEdit* m_txtServerRole = nullptr;
    QLineEdit* m_txtServerSecret = nullptr;
    QComboBox* m_cboServerTls = nullptr;
    QLineEdit* m_txtServerRootCert = nullptr;
};
