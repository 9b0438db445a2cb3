#pragma once
// Holds a shown window to what a user must see of it: every visible control
// inside its window's client area, its tab page or its frame (inside the
// border, clear of the frame's caption), no two sibling controls on top of
// each other, no caption cut by its control (font metrics), and the window
// no larger than the screen. Each offence names the window and the control.

#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>

class QWidget;

namespace platform::forms {
class Form;
}

class WindowCheck {
public:
    // Sibling pairs the window places on top of each other by design, as
    // "first+second" (object names, either order).
    explicit WindowCheck(QSet<QString> overlapsByDesign = {}) : byDesign_(std::move(overlapsByDesign)) {}

    // Checks the form as it is shown now, every page of its tab controls too.
    void check(platform::forms::Form& form);
    const QStringList& offences() const { return offences_; }

    // With ORV_WINDOW_DUMP naming a folder, every check also writes what the
    // window shows there: a line per control (kind, name, place, state,
    // texts, font, colours), the focus chain, and a picture of each tab page,
    // so two builds' windows can be compared file by file.
    static QString dumpFolder();

private:
    void dump(platform::forms::Form& form);
    void shoot(platform::forms::Form& form, const QString& what);
    void walk(QWidget* container, const QRect& inner, const QString& where);
    void caption(QWidget* control);
    void offend(QWidget* control, const QString& problem);
    QString name(QWidget* control) const;

    QSet<QString> byDesign_;
    QString dumpName_;
    QString window_;
    QStringList offences_;
};
