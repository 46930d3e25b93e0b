#pragma once
// The login passwords of the program's users: kept only as salted, slow hashes
// (libsodium's crypto_pwhash_str, Argon2id), never in the clear. The hash text
// carries its own salt and cost, so a hash made at any cost verifies.

#include <QtCore/QString>

namespace passwordHash {

// The hash text of a password (at most 127 characters). Raises AppError when
// the library cannot start or runs out of memory.
QString hash(const QString& password);

// True when the password is the one the hash was made of. A text that is not a
// hash of the library (an empty or damaged field) matches no password.
bool verify(const QString& storedHash, const QString& password);

// Works as long as a failed lookup would take: verifies the password against a
// hash of nothing, so that an unknown user is not told apart by time.
void verifyNothing(const QString& password);

// Hashes at the library's lowest cost while it lives (tests, which make many).
class ScopedCheapHashing {
public:
    ScopedCheapHashing();
    ~ScopedCheapHashing();
    ScopedCheapHashing(const ScopedCheapHashing&) = delete;
    ScopedCheapHashing& operator=(const ScopedCheapHashing&) = delete;
};

} // namespace passwordHash
