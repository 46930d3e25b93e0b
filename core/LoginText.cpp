#include "core/LoginText.h"

namespace loginText {

QString userID(const QString& typed)
{
    return typed.toUpper();
}

QString password(const QString& typed)
{
    QString taken = typed;
    taken.remove(u'"');
    return taken.toUpper();
}

} // namespace loginText
