#include "schema/QueryViews.h"

#include "platform/dao/Database.h"
#include "platform/dao/SqlText.h"
#include "platform/dao/WritableViews.h"


namespace schema {

namespace {

const dao::WritableView kWritableViews[] = {
    {"sysQuery_PromotionLink",
     {"tblPromotionDetail",
      {"PromoID", "ReceiverNum"},
      {"PaysBestFlex", "PaysInstallation", "PaysActivation", "PaysEquipmentReinbursement", "PaysQuadLandB"}},
     {{"tblPromotion",
       {"PromoID"},
       {"IncomeInstallationPrimary", "IncomeInstallationSecondary", "IncomeInstallationThird",
        "IncomeInstallationFourth", "IncomeEquipmentReinbursementPrimary", "IncomeEquipmentReinbursementSecondary",
        "IncomeEquipmentReinbursementThird", "IncomeEquipmentReinbursementFourth", "IncomeQuadLBReinbursement",
        "IncomeBestFlex", "IncomeActivationCommissionPrimary", "IncomeActivationCommissionSecondary",
        "IncomeActivationCommissionThird", "IncomeActivationCommissionFourth"}}}},
};

// Made in folders by earlier versions: an UPDATE trigger that wrote the flags only.
const char* const kFormerTriggerPrefix = "qz_write_";

} // namespace

std::span<const dao::WritableView> writableQueryViews()
{
    return kWritableViews;
}

bool makeQueryViewsWritable(dao::Database& data)
{
    bool complete = true;
    for (const dao::WritableView& v : writableQueryViews()) {
        dao::dropFormerTrigger(data, QLatin1String(kFormerTriggerPrefix) + QLatin1String(v.view));
        complete = dao::makeViewWritable(data, v) && complete;
    }
    return complete;
}

} // namespace schema
