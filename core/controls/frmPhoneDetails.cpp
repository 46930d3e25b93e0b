#include "core/controls/frmPhoneDetails.h"

#include "core/controls/BoxEvents.h"
#include "core/controls/modPhoneCheck.h"
#include "core/Globals.h"
#include "core/WindowHelpers.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

frmPhoneDetails::Runner& runner()
{
    static frmPhoneDetails::Runner r;
    return r;
}

constexpr int kAreaCodeLength = 3;
constexpr int kLocalNumberLength = 19;

} // namespace

frmPhoneDetails::frmPhoneDetails(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPhoneDetails"));
    setWindowTitle(QStringLiteral("Check Phone Number"));

    auto* frame = new QGroupBox(QStringLiteral("Phone Details"), this);
    m_txtAreaCode = new QLineEdit(frame);
    m_txtAreaCode->setObjectName(QStringLiteral("txtAreaCode"));
    m_txtLocalNumber = new QLineEdit(frame);
    m_txtLocalNumber->setObjectName(QStringLiteral("txtLocalNumber"));
    m_txtPhoneDetails = new QLineEdit(frame);
    m_txtPhoneDetails->setObjectName(QStringLiteral("txtPhoneDetails"));
    m_txtPhoneDetails->setReadOnly(true);
    m_txtPhoneDetails->setFocusPolicy(Qt::NoFocus);
    auto* form = new QFormLayout(frame);
    form->addRow(QStringLiteral("Area Code:"), m_txtAreaCode);
    form->addRow(QStringLiteral("Local Number:"), m_txtLocalNumber);
    form->addRow(QString(), m_txtPhoneDetails);

    m_cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
    m_cmdOk->setObjectName(QStringLiteral("cmdOk"));
    m_cmdOk->setDefault(true);
    m_cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cmdOk);
    buttons->addWidget(m_cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);

    // Typing is limited; text set by the program is taken whole.
    BoxEvents::restrictKeys(m_txtAreaCode, QStringLiteral("./0123456789"), kAreaCodeLength);
    BoxEvents::restrictKeys(m_txtLocalNumber, QStringLiteral("()-/0123456789Xx. "), kLocalNumberLength);
    connect(m_txtAreaCode, &QLineEdit::textChanged, this, [this] { formatValues(); });
    connect(m_txtLocalNumber, &QLineEdit::textChanged, this, [this] { formatValues(); });
    connect(m_cmdOk, &QPushButton::clicked, this, [this] {
        m_pushedButton = QStringLiteral("Ok");
        accept();
    });
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] {
        m_pushedButton = QStringLiteral("Cancel");
        reject();
    });
}

frmPhoneDetails::~frmPhoneDetails() = default;

void frmPhoneDetails::setRunner(Runner r) { runner() = std::move(r); }

void frmPhoneDetails::Load()
{
    adjustSize();
    CenterForm(*this);
    m_txtAreaCode->setText(m_areaCode);
    m_txtLocalNumber->setText(m_localNumber);
}

int frmPhoneDetails::Show()
{
    Load();
    if (runner()) {
        runner()(*this);
        return result();
    }
    return exec();
}

void frmPhoneDetails::formatValues()
{
    m_areaCode = modPhoneCheck::dialogAreaCode(m_txtAreaCode->text(), gsDefaultAreaCode);
    m_localNumber = modPhoneCheck::dialogLocalNumber(m_txtLocalNumber->text(), m_localNumber);
    m_txtPhoneDetails->setText(m_country + m_areaCode + m_localNumber);
}
