#include "faults/fs_secrets.h"

#include <QStringList>
#include <algorithm>

namespace faults {

namespace {
QStringList& secrets()
{
    static QStringList s;
    return s;
}
}  // namespace

void addSecret(const QString& text)
{
    if (text.isEmpty() || secrets().contains(text))
        return;
    secrets().append(text);
    // Longer forms first: a secret that holds another is masked whole.
    std::stable_sort(secrets().begin(), secrets().end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
}

void clearSecrets()
{
    secrets().clear();
}

QString maskSecrets(QString text)
{
    for (const QString& s : secrets())
        text.replace(s, QStringLiteral("****"));
    return text;
}

}  // namespace faults
