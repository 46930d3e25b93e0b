#pragma once
// The errors of the accounting link's session manager: class errors
// (&H80040000 plus a code) with the source "GnuCash".

#include "platform/runtime/AppError.h"

namespace accounting {

namespace SdkError {
// GnuCash, its Python bindings or the bridge program are missing.
constexpr long NotInstalled = AppError::objectError(0x1001);
constexpr long BookNotFound = AppError::objectError(0x1002);
// The book is open in GnuCash or in another program.
constexpr long BookInUse = AppError::objectError(0x1003);
// The book was written by another version of GnuCash than the one installed.
constexpr long BookVersion = AppError::objectError(0x1004);
// The book cannot be opened for another reason (not a book, no access).
constexpr long BookNotOpened = AppError::objectError(0x1005);
// The bridge stopped or answered what it should not.
constexpr long BridgeFailed = AppError::objectError(0x1006);
// A call that needs an open connection or session without one.
constexpr long NotConnected = AppError::objectError(0x1007);
// A request set of a version the package does not read.
constexpr long VersionNotSupported = AppError::objectError(0x1008);
// A record without an element its reader takes as always present.
constexpr long MissingElement = AppError::objectError(0x1009);
// No book is named, and GnuCash has opened none that could stand in.
constexpr long NoBookChosen = AppError::objectError(0x100A);
}

inline const QString& sdkErrorSource()
{
    static const QString source = QStringLiteral("GnuCash");
    return source;
}

[[noreturn]] inline void raiseSdkError(long number, const QString& description)
{
    throw AppError(number, sdkErrorSource(), description);
}

} // namespace accounting
