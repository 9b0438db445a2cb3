#pragma once
// The faces the windows' tables name, mapped to installed faces of the same
// metrics, so captions laid out in twips fit: "MS Sans Serif" (the windows'
// dialog font) and "Tahoma" to Wine's metric copy of Tahoma where it is
// installed (Debian's fonts-wine), "Arial" (and, without Wine's faces, the
// others) to Liberation Sans.

#include <QFont>

namespace platform::forms {

// The installed face with Arial's metrics (Liberation Sans).
QString narrowSansFace();
// The face that stands in for "MS Sans Serif" on the windows: Wine's Tahoma
// when installed, else narrowSansFace().
QString dialogFace();
// Registers the faces and the substitutions (once).
void installFontMapping();
QFont vbFont(const QString& name, double points, bool bold = false);
// The face a printed text of the named font uses: Arial's metrics for every
// sans face (a printer has no screen font).
QString printFace(const QString& name);

}  // namespace platform::forms
