#include "platform/runtime/AppError.h"

AppError::AppError(long number, QString source, QString description)
    : m_number(number), m_source(std::move(source)), m_description(std::move(description))
{
    m_what = (QString::number(m_number) + QStringLiteral(": ") + m_description).toStdString();
}

QString runtimeErrorDescription(long number)
{
    switch (number) {
    case RuntimeError::InvalidProcedureCall: return QStringLiteral("Invalid procedure call or argument");
    case RuntimeError::Overflow: return QStringLiteral("Overflow");
    case RuntimeError::SubscriptOutOfRange: return QStringLiteral("Subscript out of range");
    case RuntimeError::DivisionByZero: return QStringLiteral("Division by zero");
    case RuntimeError::TypeMismatch: return QStringLiteral("Type mismatch");
    case RuntimeError::FileNotFound: return QStringLiteral("File not found");
    case RuntimeError::BadFileMode: return QStringLiteral("Bad file mode");
    case RuntimeError::FileAlreadyOpen: return QStringLiteral("File already open");
    case RuntimeError::InputPastEnd: return QStringLiteral("Input past end of file");
    case RuntimeError::PermissionDenied: return QStringLiteral("Permission denied");
    case RuntimeError::ObjectNotSet: return QStringLiteral("Object variable or With block variable not set");
    case RuntimeError::PathNotFound: return QStringLiteral("Path not found");
    case RuntimeError::InvalidUseOfNull: return QStringLiteral("Invalid use of Null");
    default: return QStringLiteral("Application-defined or object-defined error");
    }
}

void raiseRuntimeError(long number, const QString& source)
{
    throw AppError(number, source, runtimeErrorDescription(number));
}
