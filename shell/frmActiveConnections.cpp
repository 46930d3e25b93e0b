#include "shell/frmActiveConnections.h"

#include "core/DataAdministration.h"
#include "core/DataFolderRoster.h"
#include "core/MessageBoxes.h"
#include "core/WindowHelpers.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace {
const QString kCaption = QStringLiteral("Active Database Connections");
}

frmActiveConnections::frmActiveConnections(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmActiveConnections"));
    setWindowTitle(kCaption);
    createControls();
}

void frmActiveConnections::createControls()
{
    m_vseTop = new QLabel(kCaption, this);
    m_vseTop->setObjectName(QStringLiteral("vseTop"));
    m_vseTop->setAlignment(Qt::AlignCenter);
    m_vseTop->setFrameShape(QFrame::Panel);
    m_vseTop->setFrameShadow(QFrame::Raised);
    QFont heading = m_vseTop->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    m_vseTop->setFont(heading);
    m_vseTop->setMinimumHeight(36);

    // The roster knows more of each program than the workstation: the
    // account, the user logged in to the program and since when it runs.
    m_grid = new QTableWidget(0, 4, this);
    m_grid->setObjectName(QStringLiteral("gridTable"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Workstation Name"), QStringLiteral("Login Name"),
                                       QStringLiteral("User"), QStringLiteral("Connected Since")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(0, 200);
    m_grid->setColumnWidth(1, 120);
    m_grid->setColumnWidth(2, 120);

    auto* vseBottom = new QFrame(this);
    vseBottom->setObjectName(QStringLiteral("vseBottom"));
    vseBottom->setFrameShape(QFrame::Panel);
    vseBottom->setFrameShadow(QFrame::Raised);
    m_cmdRefresh = new QPushButton(QStringLiteral("R&efresh"), vseBottom);
    m_cmdRefresh->setObjectName(QStringLiteral("cmdRefresh"));
    m_cmdClose = new QPushButton(QStringLiteral("&Close"), vseBottom);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    auto* buttons = new QHBoxLayout(vseBottom);
    buttons->addWidget(m_cmdRefresh);
    buttons->addStretch();
    buttons->addWidget(m_cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_vseTop);
    layout->addWidget(m_grid, 1);
    layout->addWidget(vseBottom);
    resize(640, 470);

    connect(m_cmdRefresh, &QPushButton::clicked, this, &frmActiveConnections::cmdRefresh_Click);
    connect(m_cmdClose, &QPushButton::clicked, this, &frmActiveConnections::cmdClose_Click);
}

void frmActiveConnections::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_loaded) { return; }
    m_loaded = true;
    Form_Load();
}

void frmActiveConnections::Form_Load()
{
    try {
        // The folder's roster, or the shop's server's list of the
        // workstations connected to its database (when the settings name it).
        const auto administration = gclsData ? gclsData->administration() : nullptr;
        const QString rosterName = administration ? administration->rosterName() : QString();
        if (!rosterName.isEmpty()) {
            m_administration = administration;
            m_file = rosterName;
            Get_UserNames();
        } else {
            m_cmdRefresh->setEnabled(false);
            addRow({QStringLiteral("The Connected Database is not Microsoft Access!")});
        }
    } catch (const std::exception& error) {
        ShowErrorBox(QStringLiteral("frmActiveConnections.Form_Load"), error);
    }
}

void frmActiveConnections::addRow(const QStringList& cells)
{
    const int row = m_grid->rowCount();
    m_grid->insertRow(row);
    for (int column = 0; column < cells.size(); ++column) {
        m_grid->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
}

void frmActiveConnections::Get_UserNames()
{
    try {
        m_grid->setRowCount(0);
        const QList<RosterEntry> entries =
            m_administration ? m_administration->roster() : DataFolderRoster::entries(QString());
        if (entries.isEmpty()) {
            addRow({QStringLiteral("No Users To Display!")});
            return;
        }
        for (const RosterEntry& e : entries) {
            addRow({e.workstation, e.loginName, e.programUser, e.started.toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"))});
        }
        setWindowTitle(QStringLiteral("DB Users = ") + QString::number(m_grid->rowCount()));
    } catch (const std::exception& error) {
        ShowErrorBox(QStringLiteral("frmActiveConnections.Get_UserNames"), error);
    }
}

void frmActiveConnections::cmdRefresh_Click()
{
    try {
        Get_UserNames();
    } catch (const std::exception& error) {
        ShowErrorBox(QStringLiteral("frmActiveConnections.cmdRefresh_Click"), error);
    }
}

void frmActiveConnections::cmdClose_Click()
{
    windowFrame(*this).close();
}

void registerActiveConnectionsWindow()
{
    windowOpeners().registerOpener(QStringLiteral("frmActiveConnections"), [] { return new frmActiveConnections; });
}
