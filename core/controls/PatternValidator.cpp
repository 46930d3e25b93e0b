#include "core/controls/PatternValidator.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtGui/QRegularExpressionValidator>

QValidator* patternValidator(const QString& pattern)
{
    static QHash<QString, QPointer<QRegularExpressionValidator>> made;
    QPointer<QRegularExpressionValidator>& kept = made[pattern];
    if (!kept) { kept = new QRegularExpressionValidator(QRegularExpression(pattern), QCoreApplication::instance()); }
    return kept;
}
