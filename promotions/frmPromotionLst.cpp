#include "promotions/frmPromotionLst.h"

#include "core/MessageBoxes.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"
#include "promotions/CatalogueDeletes.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace {

struct StateTexts {
    frmPromotionLst::State state;
    const char* filter;
    const char* status;
    const char* toggleCaption;  // names the state the next click shows
};

const StateTexts kStates[] = {
    {frmPromotionLst::State::Active, " WHERE PROMOTIONACTIVE = TRUE", "Active Promotions", "&All Promotions"},
    {frmPromotionLst::State::All, "", "All Promotions", "In&Active Promotions"},
    {frmPromotionLst::State::Inactive, " WHERE PROMOTIONACTIVE = FALSE", "Inactive Promotions", "&Active Promotions"},
};

const StateTexts& textsOf(frmPromotionLst::State state)
{
    for (const StateTexts& t : kStates) {
        if (t.state == state) { return t; }
    }
    return kStates[0];
}

ListingWindow::Settings promotionListing()
{
    ListingWindow::Settings s;
    s.windowName = QStringLiteral("frmPromotionLst");
    s.caption = QStringLiteral("Promotion Listing");
    s.listingSql = frmPromotionLst::listingSql(frmPromotionLst::State::Active);
    s.keys = {{QStringLiteral("PromoID"), KeyKind::Long}};
    s.recordKind = QStringLiteral("Promotion");
    s.entryWindow = QStringLiteral("frmPromotionAdd");
    // The provider by its name; the amounts a person compares promotions by.
    s.columns = {{QStringLiteral("PromoID"), QStringLiteral("Promo #")},
                 {QStringLiteral("PromoName"), QStringLiteral("Promotion")},
                 {QStringLiteral("ProgrammingProviderDescription"), QStringLiteral("Provider")},
                 {QStringLiteral("Receivers"), QStringLiteral("Receivers")},
                 {QStringLiteral("EffDate"), QStringLiteral("Effective")},
                 {QStringLiteral("ExpDate"), QStringLiteral("Expires")},
                 {QStringLiteral("DuefromCustomerInstallation"), QStringLiteral("Installation Fee")},
                 {QStringLiteral("DuefromCustomerSystem"), QStringLiteral("System Fee")},
                 {QStringLiteral("DuefromCustomerProgramming"), QStringLiteral("Programming Fee")},
                 {QStringLiteral("DuefromCustomerOther"), QStringLiteral("Other")},
                 {QStringLiteral("PayoutSalesRepCommission"), QStringLiteral("Sales Rep Pay")},
                 {QStringLiteral("PayoutInstallationPrimary"), QStringLiteral("Installer Pay")},
                 {QStringLiteral("PromotionTermMonths"), QStringLiteral("Term (Months)")},
                 {QStringLiteral("CreditCardRequired"), QStringLiteral("Credit Card Req."), true}};
    return s;
}

} // namespace

QString frmPromotionLst::listingSql(State state)
{
    return QStringLiteral(
               "SELECT tblPromotion.PromoID, tblPromotion.PromoName, tlkpProgrammingProviders.ProgrammingProviderDescription,"
               " tblPromotion.Receivers, tblPromotion.ProgrammingProviderID, tblPromotion.DuefromCustomerInstallation,"
               " tblPromotion.DuefromCustomerSystem, tblPromotion.DuefromCustomerProgramming,"
               " tblPromotion.DuefromCustomerOther, tblPromotion.DuefromCustomerCancellationFees, tblPromotion.EffDate,"
               " tblPromotion.ExpDate, tblPromotion.IncomeInstallationPrimary, tblPromotion.IncomeInstallationSecondary,"
               " tblPromotion.IncomeEquipmentReinbursementPrimary, tblPromotion.IncomeEquipmentReinbursementSecondary,"
               " tblPromotion.IncomeBestFlex, tblPromotion.IncomeActivationCommissionPrimary,"
               " tblPromotion.IncomeActivationCommissionSecondary, tblPromotion.PayoutSalesRepCommission,"
               " tblPromotion.PayoutInstallationPrimary, tblPromotion.PayoutInstallationSecondary,"
               " tblPromotion.PayoutInstallationAdditional, tblPromotion.AccountType, tblPromotion.CreditCardRequired,"
               " tblPromotion.ReceiverModelIDPrimary, tblPromotion.ReceiverModelIDSecondary,"
               " tblPromotion.SupportsMultiReceivers, tblPromotion.PromotionTermMonths"
               " FROM tlkpProgrammingProviders INNER JOIN tblPromotion"
               " ON tlkpProgrammingProviders.ProgrammingProviderID = tblPromotion.ProgrammingProviderID")
        + QLatin1String(textsOf(state).filter) + QStringLiteral(" ORDER BY tblPromotion.ProgrammingProviderID, tblPromotion.PromoID");
}

frmPromotionLst::frmPromotionLst(QWidget* parent) : ListingWindow(promotionListing(), parent)
{
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_toggle = new QPushButton(this);
    m_toggle->setObjectName(QStringLiteral("cmdPromotionToggle"));
    headingBand()->insertWidget(0, m_status);
    headingBand()->addWidget(m_toggle);
    m_status->setText(QLatin1String(textsOf(m_state).status));
    m_toggle->setText(QLatin1String(textsOf(m_state).toggleCaption));
    connect(m_toggle, &QPushButton::clicked, this, &frmPromotionLst::cmdPromotionToggle_Click);
}

void frmPromotionLst::showState(State state)
{
    // The captions change only once the rows of the new state are shown.
    showRows(listingSql(state));
    m_state = state;
    m_status->setText(QLatin1String(textsOf(state).status));
    m_toggle->setText(QLatin1String(textsOf(state).toggleCaption));
}

void frmPromotionLst::cmdPromotionToggle_Click()
{
    try {
        Load();
        switch (m_state) {
        case State::Active: showState(State::All); break;
        case State::All: showState(State::Inactive); break;
        case State::Inactive: showState(State::Active); break;
        }
    } catch (const AppError& e) {
        ShowErrorBox(QStringLiteral("frmPromotionLst.cmdPromotionToggle_Click"), e);
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmPromotionLst.cmdPromotionToggle_Click"), e);
    }
}

void frmPromotionLst::deleteCurrentRow(dao::Recordset& rs)
{
    const qint32 promoID = vb::CLng(rs.Fields(QStringLiteral("PromoID")).Value());
    dao::Database& db = *rs.database();
    if (const long orders = promotions::ordersNamingPromotion(db, promoID); orders > 0) {
        MsgBox(promotions::promotionInUseText(orders), MsgButtons::Information, QStringLiteral("Delete Option"));
        return;
    }
    promotions::DeletePromotion(db, promoID);
    rs.Requery();
}
