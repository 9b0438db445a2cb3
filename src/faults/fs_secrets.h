#pragma once
// Texts that no trace output, error log or fault report may show: the realm
// and ISP passwords and the passwords the senders put into packets. Every line
// the kit writes (and every comms trace line of the link) passes maskSecrets,
// whichever procedure formed it.

#include <QString>

namespace faults {

// Adds one form of a secret (the link adds each secret as itself, as its hex
// pairs and as its readable trace form). Empty texts are ignored.
void addSecret(const QString& text);
void clearSecrets();
// The text with every secret replaced by "****".
QString maskSecrets(QString text);

}  // namespace faults
