#pragma once
// The error object of the system: number, source and description, thrown as a
// C++ exception by every failing operation and caught where the error box shows.

#include <QtCore/QString>
#include <cstdint>
#include <exception>
#include <string>

class AppError : public std::exception {
public:
    AppError(long number, QString source, QString description);

    long number() const noexcept { return m_number; }
    const QString& source() const noexcept { return m_source; }
    const QString& description() const noexcept { return m_description; }
    const char* what() const noexcept override { return m_what.c_str(); }

    // Errors that classes raise themselves: &H80040000 plus the class's own code.
    // Error numbers are 32-bit, so the base reads as the negative -2147221504 and a
    // class error shows as, say, -2147220499, never as a large positive number.
    static constexpr long ObjectErrorBase = static_cast<std::int32_t>(0x80040000U);
    static constexpr long objectError(long code) { return ObjectErrorBase + code; }

private:
    long m_number;
    QString m_source;
    QString m_description;
    std::string m_what;
};

// Runtime error numbers the system names.
namespace RuntimeError {
constexpr long InvalidProcedureCall = 5;
constexpr long Overflow = 6;
constexpr long SubscriptOutOfRange = 9;
constexpr long DivisionByZero = 11;
constexpr long TypeMismatch = 13;
constexpr long FileNotFound = 53;
constexpr long BadFileMode = 54;
constexpr long FileAlreadyOpen = 55;
constexpr long InputPastEnd = 62;
constexpr long PermissionDenied = 70;
constexpr long PathNotFound = 76;
constexpr long ObjectNotSet = 91;
constexpr long InvalidUseOfNull = 94;
}

// Raises a runtime error with the runtime's own description for its number.
[[noreturn]] void raiseRuntimeError(long number, const QString& source = QStringLiteral("Quenzar"));
QString runtimeErrorDescription(long number);
