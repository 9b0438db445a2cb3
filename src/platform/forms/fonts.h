#pragma once
// The faces the original's forms name, mapped to installed faces of the same
// metrics (Liberation Sans for "MS Sans Serif" and "Arial"), so captions laid
// out in twips fit.

#include <QFont>

namespace platform::forms {

// The installed face that stands in for "MS Sans Serif" and "Arial".
QString narrowSansFace();
void installFontMapping();
QFont vbFont(const QString& name, double points, bool bold = false);

}  // namespace platform::forms
