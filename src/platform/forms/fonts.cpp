#include "platform/forms/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace platform::forms {

QString narrowSansFace()
{
    static const QString face = [] {
        const QStringList families = QFontDatabase::families();
        for (const char* f : {"Liberation Sans", "Arimo"}) {
            if (families.contains(QLatin1String(f)))
                return QString::fromLatin1(f);
        }
        return QStringLiteral("Sans Serif");
    }();
    return face;
}

void installFontMapping()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    for (const char* name : {"MS Sans Serif", "Arial", "Microsoft Sans Serif", "Tahoma"})
        QFont::insertSubstitution(QString::fromLatin1(name), narrowSansFace());
}

QFont vbFont(const QString& name, double points, bool bold)
{
    installFontMapping();
    QFont f(name);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

}  // namespace platform::forms
