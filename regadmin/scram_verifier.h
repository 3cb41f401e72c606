#pragma once
// The SCRAM-SHA-256 verifier of a password, computed here, so that a login's
// password is sent to the server only in this form and never in clear.
#include <QByteArray>
#include <QString>

namespace regadmin {

inline constexpr int kScramIterations = 4096;

// "SCRAM-SHA-256$<iterations>:<salt>$<stored key>:<server key>" (base64).
// Without a salt a random one of 16 bytes is taken.
QString scramVerifier(const QString& password, QByteArray salt = {}, int iterations = kScramIterations);

}  // namespace regadmin
