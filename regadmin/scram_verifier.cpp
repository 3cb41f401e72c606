/*
 * Computes a PostgreSQL SCRAM-SHA-256 verifier. PBKDF2-HMAC-SHA-256 turns the normalised password
 * and the salt into a salted password, from which HMACs derive the client and server keys. The
 * client key is kept only as its SHA-256 hash.
 */
#include "scram_verifier.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace regadmin {
namespace {

QByteArray hmac(const QByteArray& key, const QByteArray& message)
{
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

// PBKDF2-HMAC-SHA-256 with one block: the 32 bytes SCRAM needs.
QByteArray saltedPassword(const QByteArray& password, const QByteArray& salt, int iterations)
{
    // The salt is followed by the big-endian block number 1. Each further round HMACs the previous
    // block and XORs it into the result, so one iteration returns that first block alone.
    QByteArray u = hmac(password, salt + QByteArray("\0\0\0\1", 4));
    QByteArray result = u;
    for (int i = 1; i < iterations; ++i) {
        u = hmac(password, u);
        for (qsizetype k = 0; k < result.size(); ++k)
            result[k] = char(result[k] ^ u[k]);
    }
    return result;
}

QByteArray randomSalt()
{
    QByteArray salt(16, '\0');
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return salt;
}

}  // namespace

QString scramVerifier(const QString& password, QByteArray salt, int iterations)
{
    // An empty salt is replaced by 16 random bytes; a given salt makes the result repeatable.
    if (salt.isEmpty())
        salt = randomSalt();
    // The server's client library prepares a password by compatibility
    // normalisation before hashing it; plain ASCII stays as it is.
    const QByteArray salted = saltedPassword(password.normalized(QString::NormalizationForm_KC).toUtf8(), salt, iterations);
    const QByteArray clientKey = hmac(salted, "Client Key");
    const QByteArray storedKey = QCryptographicHash::hash(clientKey, QCryptographicHash::Sha256);
    const QByteArray serverKey = hmac(salted, "Server Key");
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(storedKey.toBase64()),
             QString::fromLatin1(serverKey.toBase64()));
}

}  // namespace regadmin
