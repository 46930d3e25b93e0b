#include "shell/PasswordHash.h"

#include "platform/runtime/AppError.h"

#include <sodium.h>

namespace passwordHash {

namespace {

constexpr long ReservedError = 3000;
bool g_cheap = false;

void ensureSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready) {
        throw AppError(ReservedError, QStringLiteral("Quenzar"), QStringLiteral("The password library could not start."));
    }
}

} // namespace

QString hash(const QString& password)
{
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const unsigned long long ops = g_cheap ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = g_cheap ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()), ops, mem) != 0) {
        throw AppError(ReservedError, QStringLiteral("Quenzar"), QStringLiteral("Out of memory while hashing a password."));
    }
    return QString::fromLatin1(out);
}

bool verify(const QString& storedHash, const QString& password)
{
    ensureSodium();
    const QByteArray stored = storedHash.trimmed().toLatin1();
    if (stored.isEmpty() || stored.size() >= crypto_pwhash_STRBYTES) { return false; }
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

void verifyNothing(const QString& password)
{
    // A hash at the cost every password is hashed at, of 32 random bytes that
    // were thrown away: no password is accepted through it, and checking one
    // against it costs one hashing, as for a user who exists.
    static const QString nothing = QStringLiteral(
        "$argon2id$v=19$m=65536,t=2,p=1$pakFWaFdSTaAxFQ3fGUSGQ$uiCM56xa49adYSsYW6FVcHfqQhsm5gPrfB5G8Yr/fxg");
    if (g_cheap) {
        // Hashing at the lowest cost (tests): a hash of that cost, made once.
        static const QString cheapNothing = hash(QStringLiteral("\x01"));
        verify(cheapNothing, password);
        return;
    }
    verify(nothing, password);
}

ScopedCheapHashing::ScopedCheapHashing()
{
    g_cheap = true;
}

ScopedCheapHashing::~ScopedCheapHashing()
{
    g_cheap = false;
}

} // namespace passwordHash
