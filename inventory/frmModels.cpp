#include "inventory/frmModels.h"

#include "core/MessageBoxes.h"
#include "core/RequireDatabase.h"
#include "core/WindowHelpers.h"
#include "core/entry/RecordGrid.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/VbValue.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using Shown = GridColumns::Shown;

frmModels::frmModels(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmModels"));
    setWindowTitle(QStringLiteral("Equipment Models"));
    m_grid = new RecordGrid({{QStringLiteral("ModelNumber"), QStringLiteral("Model Number"), Shown::Text},
                             {QStringLiteral("ModelDesc"), QStringLiteral("Description"), Shown::Text},
                             {QStringLiteral("ProductTypeCode"), QStringLiteral("Type"), Shown::Text}},
                            this);
    m_grid->setObjectName(QStringLiteral("gridModels"));
    m_cmdSelect = new QPushButton(QStringLiteral("S&elect"), this);
    m_cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    m_cmdSelect->setDefault(true);
    m_cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cmdSelect);
    buttons->addWidget(m_cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(520, 360);

    connect(m_cmdSelect, &QPushButton::clicked, this, &frmModels::cmdSelect_Click);
    connect(m_cmdClose, &QPushButton::clicked, this, &frmModels::cmdClose_Click);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &frmModels::cmdSelect_Click);
}

frmModels::~frmModels() = default;

void frmModels::Load()
{
    const std::shared_ptr<dao::Database> db = requireDataDatabase(m_db, objectName());
    m_grid->open(*db,
                 QStringLiteral("SELECT ModelID, ModelNumber, ModelDesc, ProductTypeCode FROM [tlkpModel] "
                                "WHERE [ACTIVE] = TRUE ORDER BY ModelNumber"),
                 dao::dbOpenSnapshot);
    m_loaded = true;
}

void frmModels::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_loaded) { return; }
    try {
        Load();
    } catch (const std::exception& e) {
        m_loaded = true;
        ShowErrorBox(QStringLiteral("frmModels.Form_Load"), e);
    }
}

void frmModels::cmdSelect_Click()
{
    if (!m_grid->toSelectedRow()) { return; }
    m_modelId = int(vb::CLng(m_grid->selectedValue(QStringLiteral("ModelID"))));
    m_pushedButton = QStringLiteral("Select");
    windowFrame(*this).close();
}

void frmModels::cmdClose_Click()
{
    m_pushedButton = QStringLiteral("Cancel");
    windowFrame(*this).close();
}
