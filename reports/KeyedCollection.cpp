#include "reports/KeyedCollection.h"

#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"

namespace reports {

void raiseCollectionError(long number)
{
    if (number == CollectionError::KeyExists) {
        throw AppError(number, QStringLiteral("Quenzar"),
                       QStringLiteral("This key is already associated with an element of this collection"));
    }
    raiseRuntimeError(number);
}

QString keyText(const QVariant& key)
{
    return vb::CStr(key);
}

void showCollectionError(const AppError& error)
{
    MsgBox(QString::number(error.number()));
}

} // namespace reports
