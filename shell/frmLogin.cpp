#include "shell/frmLogin.h"

#include "core/MessageBoxes.h"
#include "core/WindowHelpers.h"
#include "platform/runtime/MessageService.h"
#include "shell/LoginSession.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

QLineEdit* entryBox(const QString& name, bool password, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setValidator(new UpperCaseValidator(password, box));
    box->setMinimumWidth(200);
    if (password) {
        box->setEchoMode(QLineEdit::Password);
        box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    }
    return box;
}

QLabel* panel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFrameStyle(QFrame::Panel | QFrame::Raised);
    label->setWordWrap(true);
    label->setMargin(8);
    return label;
}

QPushButton* loginButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

frmLogin::frmLogin(clsData& data, QWidget* parent)
    : QDialog(parent), m_session(std::make_unique<LoginSession>(data))
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Quenzar -- Login Screen"));

    auto* title = panel(QStringLiteral("vseTitle"), QStringLiteral("Welcome to Quenzar"), this);
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    auto* notice = panel(QStringLiteral("vseNotice"),
                         QStringLiteral("This program and the data it keeps belong to the store that licensed it.\n"
                                        "Only its authorised staff may log in; every login is recorded."),
                         this);

    m_txtUserID = entryBox(QStringLiteral("txtUserID"), false, this);
    m_txtPassword = entryBox(QStringLiteral("txtPassword"), true, this);
    auto* labUserID = new QLabel(QStringLiteral("User ID:"), this);
    labUserID->setObjectName(QStringLiteral("labUserID"));
    auto* labPassword = new QLabel(QStringLiteral("Password:"), this);
    labPassword->setObjectName(QStringLiteral("labPassword"));

    auto* fields = new QGridLayout;
    fields->addWidget(labUserID, 0, 0);
    fields->addWidget(m_txtUserID, 0, 1);
    fields->addWidget(labPassword, 1, 0);
    fields->addWidget(m_txtPassword, 1, 1);

    m_ok = loginButton(QStringLiteral("OkButton"), QStringLiteral("&Ok"), this);
    m_cancel = loginButton(QStringLiteral("CancelButton"), QStringLiteral("&Cancel"), this);
    m_ok->setDefault(true);
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &frmLogin::OkButton_Click);
    connect(m_cancel, &QPushButton::clicked, this, &frmLogin::CancelButton_Click);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(notice);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

frmLogin::~frmLogin() = default;

void frmLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CenterForm(*this);
    m_txtUserID->setFocus();
}

void frmLogin::OkButton_Click()
{
    switch (m_session->OkButtonClick(m_txtUserID->text(), m_txtPassword->text())) {
    case LoginSession::Outcome::LoggedIn:
        m_loggedIn = true;
        accept();
        break;
    case LoginSession::Outcome::Denied:
        m_txtPassword->clear();
        m_txtPassword->setFocus();
        break;
    case LoginSession::Outcome::Ended:
        reject();
        break;
    case LoginSession::Outcome::Failed:
        break;
    }
}

void frmLogin::CancelButton_Click()
{
    reject();
}

frmFirstUser::frmFirstUser(dao::Database& system, qint16 locationNum, QWidget* parent)
    : QDialog(parent), m_system(system), m_locationNum(locationNum)
{
    setObjectName(QStringLiteral("frmFirstUser"));
    setWindowTitle(QStringLiteral("Quenzar -- First User"));

    auto* notice = panel(QStringLiteral("vseNotice"),
                         QStringLiteral("No user is set up for this location yet.\n\n"
                                        "Choose the password of the first user, ")
                             + users::firstUserID()
                             + QStringLiteral(", who has every right. Type it twice; you log in with it next."),
                         this);
    auto* userID = new QLineEdit(users::firstUserID(), this);
    userID->setObjectName(QStringLiteral("txtUserID"));
    userID->setReadOnly(true);
    m_txtPassword = entryBox(QStringLiteral("txtPassword"), true, this);
    m_txtConfirm = entryBox(QStringLiteral("txtConfirm"), true, this);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("User ID:"), this), 0, 0);
    fields->addWidget(userID, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Password:"), this), 1, 0);
    fields->addWidget(m_txtPassword, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("Password again:"), this), 2, 0);
    fields->addWidget(m_txtConfirm, 2, 1);

    m_ok = loginButton(QStringLiteral("cmdOk"), QStringLiteral("&Ok"), this);
    auto* cancel = loginButton(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), this);
    m_ok->setDefault(true);
    cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &frmFirstUser::cmdOk_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(notice);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

frmFirstUser::~frmFirstUser() = default;

void frmFirstUser::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CenterForm(*this);
    m_txtPassword->setFocus();
}

void frmFirstUser::cmdOk_Click()
{
    const QString title = QStringLiteral("First User:");
    if (m_txtPassword->text().isEmpty()) {
        MsgBox(QStringLiteral("Please type the password of the first user."),
               MsgButtons::OKOnly | MsgButtons::Information, title);
        m_txtPassword->setFocus();
        return;
    }
    if (m_txtPassword->text() != m_txtConfirm->text()) {
        MsgBox(QStringLiteral("The two passwords are not the same. Please type them again."),
               MsgButtons::OKOnly | MsgButtons::Information, title);
        m_txtPassword->clear();
        m_txtConfirm->clear();
        m_txtPassword->setFocus();
        return;
    }
    try {
        users::createFirstUser(m_system, m_locationNum, m_txtPassword->text());
    } catch (const std::exception& error) {
        ShowErrorBox(QStringLiteral("frmFirstUser.cmdOk_Click"), error);
        return;
    }
    m_created = true;
    accept();
}
