#pragma once
// Units and values the windows' tables are written in: twips, BGR colours,
// mouse pointers.

#include <QColor>

namespace platform::forms {

constexpr int kTwipsPerPixel = 15;
constexpr int twipsToPixels(int twips)
{
    return (twips + (twips >= 0 ? 7 : -7)) / kTwipsPerPixel;
}
constexpr int pixelsToTwips(int pixels)
{
    return pixels * kTwipsPerPixel;
}

// A VB colour value: &H00BBGGRR; system colours (high bit set) map to the palette.
QColor vbColor(long value);
long vbColorValue(const QColor& c);

// Screen.MousePointer: a value, not a stack.
constexpr int vbDefault = 0, vbArrow = 1, vbHourglass = 11;
int mousePointer();
void setMousePointer(int pointer);

}  // namespace platform::forms
