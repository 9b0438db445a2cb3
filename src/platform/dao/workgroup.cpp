// The workgroup file: its accounts and their check.
#include "platform/dao/internal.h"
#include "platform/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <unistd.h>

namespace platform::dao {

using namespace detail;

namespace {

constexpr int kIterations = 20000;
// The counts a file may hold: 1 (older files) up to fifty times what is written today,
// about half a second of sign-on; any other count is a damaged file, refused before it
// can hold the sign-on for minutes.
constexpr qint64 kFewestIterations = 1;
constexpr qint64 kMostIterations = 1000000;
static_assert(kIterations >= kFewestIterations && kIterations <= kMostIterations);
constexpr int kHashBytes = 32;  // one block of SHA-256
const char* const kFormat = "Orvanix workgroup 1";

QByteArray pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations)
{
    QByteArray out(kHashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()), iterations,
                          EVP_sha256(), int(out.size()), reinterpret_cast<unsigned char*>(out.data())) != 1)
        return {};
    return out;
}

}  // namespace

void writeWorkgroupFile(const QString& path, const QList<Account>& accounts)
{
    QFile::remove(path);
    // The accounts' hashes are the owner's alone before the file holds one
    // (SQLite fills an empty file and keeps its mode; its journal takes the same).
    const int made =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (made >= 0)
        ::close(made);  // else the open below reports what stands in the way
    Sqlite s;
    if (sqlite3_open_v2(path.toUtf8().constData(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
        fail(3044, QStringLiteral("'%1' is not a valid path.").arg(path));
    auto exec = [&](const char* sql) {
        const int rc = sqlite3_exec(s.db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            failSqlite(s.db, rc);
    };
    exec("PRAGMA journal_mode=DELETE; BEGIN;"
         "CREATE TABLE Workgroup (Format TEXT);"
         "CREATE TABLE Accounts (Name TEXT COLLATE NOCASE PRIMARY KEY, Salt BLOB, Iterations INTEGER, Hash BLOB);");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(s.db, "INSERT INTO Workgroup VALUES (?)", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, kFormat, -1, SQLITE_STATIC);
    sqlite3_step(st);
    sqlite3_finalize(st);
    sqlite3_prepare_v2(s.db, "INSERT OR REPLACE INTO Accounts VALUES (?, ?, ?, ?)", -1, &st, nullptr);
    for (const auto& a : accounts) {
        QByteArray salt(16, '\0');
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), 4);
        const QByteArray hash = pbkdf2(a.password.toUtf8(), salt, kIterations);
        if (hash.isEmpty()) {
            sqlite3_finalize(st);
            fail(7, {});  // the derivation had no memory to work in
        }
        const QByteArray name = a.name.toUtf8();
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(st, 2, salt.constData(), int(salt.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 3, kIterations);
        sqlite3_bind_blob(st, 4, hash.constData(), int(hash.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_DONE) {
            sqlite3_finalize(st);
            failSqlite(s.db, SQLITE_ERROR);
        }
    }
    sqlite3_finalize(st);
    exec("COMMIT");
}

int checkWorkgroupAccount(const QString& path, const QString& user, const QString& password)
{
    if (!QFileInfo(path).isFile())
        return 3028;
    Sqlite s;
    if (sqlite3_open_v2(path.toUtf8().constData(), &s.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return 3028;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(s.db, "SELECT Format FROM Workgroup", -1, &st, nullptr) != SQLITE_OK)
        return 3028;
    bool good = sqlite3_step(st) == SQLITE_ROW &&
        qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), kFormat) == 0;
    sqlite3_finalize(st);
    if (!good)
        return 3028;
    if (sqlite3_prepare_v2(s.db, "SELECT Salt, Iterations, Hash FROM Accounts WHERE Name = ?", -1, &st, nullptr) !=
        SQLITE_OK)
        return 3028;
    const QByteArray name = user.toUtf8();
    sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    int result = 3029;
    if (sqlite3_step(st) == SQLITE_ROW) {
        const QByteArray salt(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
        const qint64 iterations = sqlite3_column_int64(st, 1);
        const QByteArray hash(static_cast<const char*>(sqlite3_column_blob(st, 2)), sqlite3_column_bytes(st, 2));
        if (sqlite3_column_type(st, 1) != SQLITE_INTEGER || iterations < kFewestIterations ||
            iterations > kMostIterations) {
            result = 3028;
        } else {
            const QByteArray got = pbkdf2(password.toUtf8(), salt, int(iterations));
            // The time the compare takes tells nothing of where the two differ.
            if (!got.isEmpty() && got.size() == hash.size() &&
                CRYPTO_memcmp(got.constData(), hash.constData(), size_t(got.size())) == 0)
                result = 0;
        }
    }
    sqlite3_finalize(st);
    return result;
}

}  // namespace platform::dao
