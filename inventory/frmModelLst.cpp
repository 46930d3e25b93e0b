#include "inventory/frmModelLst.h"

#include "core/MessageBoxes.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace {

struct View {
    const char* button;     // the button's caption when clicked
    const char* statement;  // the view it opens
    const char* caption;    // the view's caption after
    const char* next;       // the button's caption after
};

const View kViews[] = {
    {"&All Models", "SELECT * FROM [tlkpModel]", "All Models", "In&Active Models"},
    {"In&Active Models", "SELECT * FROM [tlkpModel] WHERE ACTIVE = FALSE", "Inactive Models", "&Active Models"},
    {"&Active Models", "SELECT * FROM [tlkpModel] WHERE ACTIVE = TRUE", "Active Models", "&All Models"},
};

ListingWindow::Settings modelListingSettings()
{
    ListingWindow::Settings s;
    s.windowName = QStringLiteral("frmModelLst");
    s.caption = QStringLiteral("Model Listing");
    s.listingSql = QStringLiteral("SELECT * FROM [tlkpModel] WHERE [ACTIVE] = TRUE");
    s.keys = {{QStringLiteral("ModelID"), KeyKind::Long}};
    s.recordKind = QStringLiteral("Model");
    s.entryWindow = QStringLiteral("frmModelAdd");
    // The model as a person knows it; its numbered links and the accounting
    // link's fields are in its window, and its stock is worked out there.
    s.columns = {{QStringLiteral("ModelNumber"), QStringLiteral("Model Number")},
                 {QStringLiteral("ModelDesc"), QStringLiteral("Description")},
                 {QStringLiteral("ProductTypeCode"), QStringLiteral("Type")},
                 {QStringLiteral("ItemType"), QStringLiteral("Item Type")},
                 {QStringLiteral("Cost"), QStringLiteral("Cost")},
                 {QStringLiteral("Price"), QStringLiteral("Price")},
                 {QStringLiteral("ACTIVE"), QStringLiteral("Active"), true}};
    return s;
}

} // namespace

frmModelLst::frmModelLst(QWidget* parent) : ListingWindow(modelListingSettings(), parent)
{
    setHeading(QStringLiteral("Equipment(Model) Listing"));
    m_vseStatus = new QLabel(QStringLiteral("Active Models"), this);
    m_vseStatus->setObjectName(QStringLiteral("vseStatus"));
    headingBand()->addWidget(m_vseStatus);
    m_cmdStatusToggle = new QPushButton(QStringLiteral("&All Models"), this);
    m_cmdStatusToggle->setObjectName(QStringLiteral("cmdStatusToggle"));
    buttonBand()->insertWidget(0, m_cmdStatusToggle);
    connect(m_cmdStatusToggle, &QPushButton::clicked, this, &frmModelLst::cmdStatusToggle_Click);
}

void frmModelLst::cmdStatusToggle_Click()
{
    try {
        const QString clicked = m_cmdStatusToggle->text();
        for (const View& view : kViews) {
            if (clicked != QLatin1String(view.button)) { continue; }
            showRows(QLatin1String(view.statement));
            m_cmdStatusToggle->setText(QLatin1String(view.next));
            m_vseStatus->setText(QLatin1String(view.caption));
            return;
        }
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmModelLst.cmdStatusToggle_Click"), e);
    }
}
