#pragma once
// An equipment line added to an order through the equipment line window, as a
// person adds it: the window opened on the order, a unit given by its card
// number, the line marked activated on a date, New pressed. The order-save
// benchmark and the load run add their lines this way.

#include "core/controls/DateCombo.h"
#include "orders/frmEquipmentAdd.h"

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <functional>
#include <memory>

namespace bench {

// The order a line goes on, and what the order window hands its line window.
struct OrderForLine {
    int location = 0;
    qint32 custNum = 0;
    qint32 orderNum = 0;
    int promotion = 0;
    int provider = 0;
};

// Answers whether the window saved the line. `beforeCard`, when given, runs
// on the displayed window before the card number is typed (to pick the
// product as a person would); `saving`, when given, is told right before New
// is pressed (true) and right after (false).
inline bool addEquipmentLine(const std::shared_ptr<dao::Database>& db, const OrderForLine& order, const QString& card,
                             const QDate& activated,
                             const std::function<void(frmEquipmentAdd&)>& beforeCard = {},
                             const std::function<void(bool)>& saving = {})
{
    frmEquipmentAdd line;
    line.setDataDatabase(db);
    line.setLocationNum(order.location);
    line.setCustNum(order.custNum);
    line.setOrderNum(order.orderNum);
    line.setPromoID(order.promotion);
    line.setProgrammingProviderID(order.provider);
    line.setPushedButton(0);
    line.Display();
    if (beforeCard) { beforeCard(line); }
    line.txtCardNumber->setText(card);
    line.txtCardNumber_LostFocus();
    line.chkActivated->setChecked(true);
    line.datActivationDate->setDate(activated);
    if (saving) { saving(true); }
    line.cmdNew_Click();
    if (saving) { saving(false); }
    return line.PushedButton() == 1;
}

} // namespace bench
