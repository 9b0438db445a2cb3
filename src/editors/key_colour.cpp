/*
 * Turns key colour numbers into VB colour values and paints a combo box as a swatch of the chosen
 * one. wireKeyColourSwatch installs the handlers: a click passes the list index to GetKeyColour,
 * which looks up the colour and picks black or white text by contrast, and dropping the list down
 * puts plain black on white back. The names and the colour table are tied by position only, so
 * they must be changed together.
 */
#include "editors/key_colour.h"

#include "faults/fs_guard.h"
#include "platform/forms/controls.h"
#include "platform/forms/vb.h"

#include <QPalette>

#include <cmath>

namespace {

// Red, green, blue of key colours 1 to 15; 16 and every other number is black.
constexpr int kColours[15][3] = {
    {0, 0, 255},     {0, 255, 0},     {128, 128, 255}, {255, 0, 0},   {255, 0, 255},
    {128, 64, 0},    {192, 192, 192}, {128, 128, 128}, {0, 255, 255}, {128, 255, 128},
    {128, 255, 255}, {255, 128, 128}, {255, 128, 255}, {255, 255, 0}, {255, 255, 255},
};

// A colour's share of white as the eye sees it (sRGB relative luminance).
double luminance(long colour)
{
    double sum = 0;
    const double weights[3] = {0.2126, 0.7152, 0.0722};
    for (int i = 0; i < 3; ++i) {
        // The shift is done before the mask, so i = 0, 1, 2 picks out red, green and blue in the
        // order of the weights.
        const double c = double(colour >> (8 * i) & 0xFF) / 255.0;
        sum += weights[i] * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return sum;
}

// Black or white, whichever stands out more on the colour.
long nameColourOn(long colour)
{
    // Compares the two contrast ratios, with black winning a tie. Pure red has a luminance of
    // 0.2126, giving 5.25 against black and 4.0 against white, so its text is black; pure blue, at
    // 0.0722, gives 2.4 and 8.6 and gets white.
    const double l = luminance(colour);
    return (l + 0.05) / 0.05 >= 1.05 / (l + 0.05) ? 0x000000 : 0xFFFFFF;
}

}  // namespace

const QStringList& keyColourNames()
{
    // Entry n - 1 names key colour n. Black, the sixteenth, has no row in kColours and comes from
    // the fallback in keyColourValue.
    static const QStringList names = {"Blue",       "Green",       "Light Blue", "Red",       "Magenta",
                                      "Brown",      "Light Grey",  "Grey",       "Cyan",      "Light Green",
                                      "Light Cyan", "Light Red",   "Light Magenta", "Yellow", "White",
                                      "Black"};
    return names;
}

long keyColourValue(int n)
{
    if (n < 1 || n > 15)
        return 0;
    const int* c = kColours[n - 1];
    // Packs red into the lowest byte: colour 6, {128, 64, 0}, becomes 0x004080.
    return long(c[0]) | long(c[1]) << 8 | long(c[2]) << 16;
}

void setComboColours(platform::forms::ComboBox* cb, long back, long fore)
{
    QPalette pal = cb->palette();
    const QColor b = platform::forms::vbColor(back), f = platform::forms::vbColor(fore);
    // A closed list may be drawn with the button roles and an editable one with the base and text
    // roles, so the colours are set for both.
    for (auto role : {QPalette::Base, QPalette::Button, QPalette::Window})
        pal.setColor(role, b);
    for (auto role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        pal.setColor(role, f);
    cb->setPalette(pal);
    cb->setAutoFillBackground(true);
}

void GetKeyColour(platform::forms::ComboBox* cb, int16_t& index)
{
    FS_PROC("KeyColours", "Sub GetKeyColour", faults::fsArgs("index", index));
    // List entries count from 0 and key colours from 1. With nothing selected, -1 becomes 0, which
    // keyColourValue turns into black.
    index = int16_t(index + 1);
    const long colour = keyColourValue(index);
    setComboColours(cb, colour, nameColourOn(colour));
}

void wireKeyColourSwatch(platform::forms::ComboBox* cb)
{
    cb->Click = [cb] {
        FS_PROC("KeyColours", "Sub cboKeyAttribute_Click");
        // A local copy, since GetKeyColour advances the index it is given; the list's own
        // selection must not move.
        int16_t index = int16_t(cb->ListIndex());
        GetKeyColour(cb, index);
    };
    cb->DropDown = [cb] {
        FS_PROC("KeyColours", "Sub cboKeyAttribute_DropDown");
        setComboColours(cb, 0xFFFFFF, 0x000000);
    };
}
