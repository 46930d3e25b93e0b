#include "platform/runtime/FailureLog.h"

#include "platform/runtime/AppError.h"

Q_LOGGING_CATEGORY(lcFailure, "quenzar.failure")

void logFailure(const QString& procedure, const std::exception& error)
{
    if (const auto* app = dynamic_cast<const AppError*>(&error)) {
        qCWarning(lcFailure).noquote() << procedure << "error" << app->number() << app->description();
        return;
    }
    qCWarning(lcFailure).noquote() << procedure << error.what();
}
