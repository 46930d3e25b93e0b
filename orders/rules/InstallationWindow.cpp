#include "orders/rules/InstallationWindow.h"

#include "platform/runtime/DateText.h"
#include "platform/runtime/VbValue.h"

namespace orders {

InstallationWindow::Condition InstallationWindow::condition(const QString& filterBy, const QDate& picked)
{
    Condition condition{QStringLiteral("WHERE  ((OrderStatusID) < 90)"), {}};
    const char* pattern = nullptr;
    if (filterBy == QLatin1String("Day")) {
        pattern = "mm/dd/yyyy";
    } else if (filterBy == QLatin1String("Week")) {
        pattern = "wwyyyy";
    } else if (filterBy == QLatin1String("Month")) {
        pattern = "mmyyyy";
    }
    if (!pattern || !picked.isValid()) { return condition; }
    // Both sides go through the same Format, so they agree on what a week is.
    const QString format = QLatin1String(pattern);
    condition.where += QStringLiteral(" AND format([InitialInstallationDate],'%1') = :scheduled").arg(format);
    condition.params.insert(QStringLiteral("scheduled"), vb::Format(DateText::makeDateTime(picked), format));
    return condition;
}

} // namespace orders
