/*
 * Checks the pair of functions that protect and restore a realm password: equal texts give equal
 * stored forms, an empty text stays empty, and a value that is no valid stored form reads back
 * unchanged.
 */
#include "common/realm_password.h"
#include "fixtures.h"

namespace {

class RealmPassword : public testsupport::ScriptedTest {};

TEST_F(RealmPassword, StoredFormHidesTheTextAndComesBackWhole)
{
    for (const QString& plain : {QStringLiteral("secret"), QStringLiteral("a"), QString(30, QLatin1Char('x')),
                                 QStringLiteral("pässwörd ~rp1~"), QStringLiteral("~rp1~")}) {
        const QString stored = ProtectRealmPassword(plain);
        EXPECT_NE(stored, plain);
        if (plain.size() >= 4) {
            EXPECT_FALSE(stored.mid(5).contains(plain)) << stored.toStdString();  // past the marker
        EXPECT_EQ(UnprotectRealmPassword(stored), plain);
        }
        // The same on every installation: a copied database keeps working.
        EXPECT_EQ(ProtectRealmPassword(plain), stored);
    }
    EXPECT_EQ(ProtectRealmPassword(QString()), QString());
}

TEST_F(RealmPassword, OlderUnprotectedValuesReadAsTheyStand)
{
    // The marker alone does not make a value protected: with nothing or undecodable text after it,
    // the whole value comes back, marker included.
    for (const char* old : {"secret", "", "~rp1~", "~rp1~not base64!", "rp1 secret"})
        EXPECT_EQ(UnprotectRealmPassword(QString::fromLatin1(old)), QString::fromLatin1(old)) << old;
}

}  // namespace
