#pragma once
// Holds a shown window's access keys to doing one thing each: no two controls
// shown at once (on one tab page, or outside the tab controls) share a letter,
// nor two top-level menus; Alt and a menu's letter opens that menu, also where
// a control has the same letter; a label's letter focuses the box it labels
// (the nearest box to its right on its line, else the nearest below it). The
// keys are pressed on the control that has the focus, as a user presses them.
// Each offence names the window, the letter and the controls.

#include <QString>
#include <QStringList>

namespace platform::forms {
class Form;
}

class AccessKeyCheck {
public:
    void check(platform::forms::Form& form);
    const QStringList& offences() const { return offences_; }

private:
    void offend(const QString& problem);

    QString window_;
    QStringList offences_;
};
