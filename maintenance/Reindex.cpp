#include "maintenance/Reindex.h"

#include "core/WaitCursor.h"
#include "core/WindowHelpers.h"
#include "core/DataAdministration.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace maintenance {

namespace {
const QString kNotRun = QStringLiteral("Select [Ok] to Repair Database..");
const QString kRunning = QStringLiteral("Rebuilding Database, Please Wait..");
const QString kComplete = QStringLiteral("Database Repair Complete.");
const QColor kCompleteColour(128, 255, 255);

QString errorText(const std::exception& error)
{
    if (const auto* app = dynamic_cast<const AppError*>(&error)) { return app->description(); }
    return QString::fromLocal8Bit(error.what());
}
} // namespace

Reindex::Reindex(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Reindex"));
    setWindowTitle(QStringLiteral("ReBuilding Database"));
    createControls();
}

Reindex::~Reindex() = default;

bool Reindex::repaired() const
{
    return m_labStatus->text() == kComplete;
}

void Reindex::setServer(const dao::server::Settings& settings)
{
    m_administration = serverAdministration(settings);
}

void Reindex::setAdministration(std::shared_ptr<const DataAdministration> administration)
{
    m_administration = std::move(administration);
}

void Reindex::createControls()
{
    m_frame1 = new QGroupBox(this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_labStatus = new QLabel(kNotRun, m_frame1);
    m_labStatus->setObjectName(QStringLiteral("labStatus"));
    m_labStatus->setAlignment(Qt::AlignCenter);
    m_labStatus->setMinimumWidth(280);
    auto* frameLayout = new QVBoxLayout(m_frame1);
    frameLayout->addWidget(m_labStatus);

    m_okButton = new QPushButton(QStringLiteral("&Ok"), this);
    m_okButton->setObjectName(QStringLiteral("OkButton"));
    m_okButton->setDefault(true);
    m_cmdClose = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_frame1);
    layout->addLayout(buttons);

    connect(m_okButton, &QPushButton::clicked, this, &Reindex::OkButton_Click);
    connect(m_cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void Reindex::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_loaded) { return; }
    m_loaded = true;
    try {
        CenterForm(*this);
    } catch (const std::exception& error) {
        MsgBox(QStringLiteral("FormLoad:  ") + errorText(error));
    }
}

void Reindex::OkButton_Click()
{
    WaitCursor wait;
    try {
        if (m_labStatus->text() != kNotRun) {
            close();
            return;
        }
        m_okButton->setEnabled(false);
        m_labStatus->setText(kRunning);
        // Paint the status before the compaction holds the thread.
        QApplication::processEvents();
        compactDatabase();
        m_okButton->setVisible(false);
        m_cmdClose->setText(QStringLiteral("&Close"));
    } catch (const std::exception& error) {
        MsgBox(QStringLiteral("OkButtonClick:  ") + errorText(error));
    }
}

void Reindex::compactDatabase()
{
    WaitCursor wait;
    try {
        // Without a store given, the folder DataPath names.
        (m_administration ? m_administration : folderAdministration(m_dataPath))->compact(m_database);
        m_labStatus->setText(kComplete);
        m_labStatus->setAutoFillBackground(true);
        QPalette palette = m_labStatus->palette();
        palette.setColor(QPalette::Window, kCompleteColour);
        m_labStatus->setPalette(palette);
        m_okButton->setEnabled(true);
    } catch (const std::exception& error) {
        MsgBox(QStringLiteral("RepairCompactDatabase:  ") + errorText(error));
    }
}

} // namespace maintenance
