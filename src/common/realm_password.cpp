#include "common/realm_password.h"

#include "faults/fs_guard.h"

#include <QByteArray>

namespace {

// Marks a protected value. An older unprotected value that happens to begin
// with it is still returned as it stands unless the rest decodes cleanly.
const QString kMarker = QStringLiteral("~rp1~");
const QByteArray kKey = QByteArrayLiteral("Veltra realm key, not a secret");

QByteArray mix(QByteArray bytes)
{
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(bytes[i] ^ kKey[i % kKey.size()] ^ char(i * 7));
    return bytes;
}

}  // namespace

QString ProtectRealmPassword(const QString& plain)
{
    FS_PROC("RealmPassword", "Function ProtectRealmPassword", faults::fsArgs("plain", QStringLiteral("<hidden>")));
    if (plain.isEmpty())
        return plain;
    return kMarker + QString::fromLatin1(mix(plain.toUtf8()).toBase64());
}

QString UnprotectRealmPassword(const QString& stored)
{
    FS_PROC("RealmPassword", "Function UnprotectRealmPassword", faults::fsArgs("stored", QStringLiteral("<hidden>")));
    if (!stored.startsWith(kMarker))
        return stored;
    const auto decoded =
        QByteArray::fromBase64Encoding(stored.mid(kMarker.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return stored;
    const QByteArray plain = mix(*decoded);
    const QString text = QString::fromUtf8(plain);
    if (text.toUtf8() != plain)  // not what Protect wrote: an old value that looks like one
        return stored;
    return text;
}
