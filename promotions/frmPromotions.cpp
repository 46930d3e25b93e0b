#include "promotions/frmPromotions.h"

#include "core/MessageBoxes.h"
#include "core/RequireDatabase.h"
#include "core/clsData.h"
#include "core/entry/RecordGrid.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/DateText.h"
#include "promotions/PromotionSelection.h"

#include <QtGui/QScreen>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

using Shown = GridColumns::Shown;

namespace {

// Pixels kept free between the dialog and the main window's edges, for the
// dialog's own frame.
constexpr int kEdge = 20;

} // namespace

frmPromotions::frmPromotions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPromotions"));
    setWindowTitle(QStringLiteral("Promotion Selection"));
    setModal(true);

    auto* frame = new QGroupBox(QStringLiteral("Current Promotions"), this);
    m_grid = new RecordGrid({{QStringLiteral("PromoName"), QStringLiteral("PromoName"), Shown::Text},
                             {QStringLiteral("ProgrammingProviderDescription"), QStringLiteral("Provider"), Shown::Text},
                             {QStringLiteral("Receivers"), QStringLiteral("# of Receivers"), Shown::Whole},
                             {QStringLiteral("DueFromCustomerInstallation"), QStringLiteral("Installation Fee"), Shown::Amount},
                             {QStringLiteral("DueFromCustomerSystem"), QStringLiteral("System Fee"), Shown::Amount},
                             {QStringLiteral("DueFromCustomerProgramming"), QStringLiteral("First Month Programming PrePay"),
                              Shown::Amount},
                             {QStringLiteral("CreditCardRequired"), QStringLiteral("Credit Card Req."), Shown::Check},
                             {QStringLiteral("EffDate"), QStringLiteral("EffDate"), Shown::Date},
                             {QStringLiteral("ExpDate"), QStringLiteral("ExpDate"), Shown::Date},
                             {QStringLiteral("SupportsMultiReceivers"), QStringLiteral("Sup Multi Rec"), Shown::Check},
                             {QStringLiteral("TaxCode"), QStringLiteral("Tax Code"), Shown::Text}},
                            frame);
    m_grid->setObjectName(QStringLiteral("dbGridCurrentPromotions"));
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(m_grid);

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
    layout->addWidget(frame, 1);
    layout->addLayout(buttons);
    resize(900, 420);

    connect(m_cmdSelect, &QPushButton::clicked, this, &frmPromotions::cmdSelect_Click);
    connect(m_cmdClose, &QPushButton::clicked, this, &frmPromotions::cmdClose_Click);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &frmPromotions::cmdSelect_Click);
}

frmPromotions::~frmPromotions() = default;

std::shared_ptr<dao::Database> frmPromotions::database() const
{
    return ownOrOpenDataDatabase(m_db);
}

void frmPromotions::Load()
{
    const std::shared_ptr<dao::Database> db = database();
    if (!db) { raiseRuntimeError(RuntimeError::ObjectNotSet, objectName()); }
    // The moment is the program's, bound as a value.
    m_grid->open(*db, promotions::offeredPromotionsSql(), dao::dbOpenSnapshot,
                 promotions::offeredPromotionsParams(DateText::now()));
    // Wide enough for every column, within the main window (the screen when
    // there is none) and over it: the grid scrolls for what does not fit. A
    // screen wider than the main window would otherwise have the dialog
    // centred past the main window's edge.
    int columns = m_grid->verticalHeader()->width() + 2 * m_grid->frameWidth() + 96;
    for (int c = 0; c < m_grid->model()->columnCount(); ++c) { columns += m_grid->columnWidth(c); }
    QRect room = screen() ? screen()->availableGeometry() : QRect(pos(), QSize(columns, height()));
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (owner && owner->isVisible()) { room = room.intersected(owner->geometry()); }
    room.adjust(kEdge, kEdge, -kEdge, -kEdge);
    const QSize size(std::max(std::min(columns, room.width()), minimumSizeHint().width()),
                     std::max(std::min(height(), room.height()), minimumSizeHint().height()));
    resize(size);
    move(room.center() - QPoint(size.width() / 2, size.height() / 2));
}

void frmPromotions::cmdSelect_Click()
{
    try {
        const std::shared_ptr<dao::Database> db = database();
        if (!db || !m_grid->toSelectedRow()) {
            throw AppError(3021, objectName(), QStringLiteral("No current record."));
        }
        m_choice = promotions::selectPromotion(*db, *m_grid->recordset(), m_inputs);
        m_pushedButton = QStringLiteral("Select");
        if (const auto warning = promotions::receiverLevelWarning(*db, m_choice.PromoID)) {
            MsgBox(*warning, MsgButtons::Information, QStringLiteral("No Receiver Positions:"));
        }
        accept();
    } catch (const AppError& e) {
        ShowErrorBox(QStringLiteral("frmPromotions.cmdSelect_Click"), e);
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmPromotions.cmdSelect_Click"), e);
    }
}

void frmPromotions::cmdClose_Click()
{
    m_pushedButton = QStringLiteral("Cancel");
    reject();
}
