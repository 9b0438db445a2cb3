#include "platform/forms/fonts.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QStringList>

namespace platform::forms {

namespace {
// Where Debian's fonts-wine puts Wine's faces; fontconfig does not list them.
const char* const kWineFonts = "/usr/share/wine/fonts/";

// The family of a Wine face file registered with the application, or "".
QString wineFace(const char* file)
{
    const QString path = QString::fromLatin1(kWineFonts) + QString::fromLatin1(file);
    if (!QFileInfo::exists(path))
        return QString();
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

bool isDialogName(const QString& name)
{
    for (const char* n : {"MS Sans Serif", "Microsoft Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2"}) {
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString tahomaFace()
{
    // The regular face only: Wine's bold Tahoma draws the strokes of the
    // dialog sizes as thin as the regular one (only wider), so bold text
    // did not read as bold; the regular face emboldened does.
    static const QString face = [] {
        const QString tahoma = wineFace("tahoma.ttf");
        return tahoma.isEmpty() ? narrowSansFace() : tahoma;
    }();
    return face;
}
}  // namespace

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

QString dialogFace()
{
    // Tahoma, the dialog font of later Windows, keeps MS Sans Serif's widths
    // at every size (Wine's copy of MS Sans Serif itself has only its 8 points).
    return tahomaFace();
}

void installFontMapping()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QFont::insertSubstitution(QStringLiteral("Arial"), narrowSansFace());
    for (const char* name : {"MS Sans Serif", "Microsoft Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2"}) {
        if (QString::fromLatin1(name) != dialogFace())
            QFont::insertSubstitution(QString::fromLatin1(name), dialogFace());
    }
    if (tahomaFace() != QLatin1String("Tahoma"))
        QFont::insertSubstitution(QStringLiteral("Tahoma"), tahomaFace());
}

QFont vbFont(const QString& name, double points, bool bold)
{
    installFontMapping();
    QFont f(isDialogName(name) ? dialogFace() : name);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QString printFace(const QString& name)
{
    installFontMapping();
    if (isDialogName(name) || name.compare(QLatin1String("Tahoma"), Qt::CaseInsensitive) == 0)
        return narrowSansFace();
    return name;
}

}  // namespace platform::forms
