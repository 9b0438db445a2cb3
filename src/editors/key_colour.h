#pragma once
// The key colours of touch-screen keys as a list shows them: a closed list
// painted as a swatch of the chosen colour, its name readable on it.

#include <QStringList>
#include <cstdint>

namespace platform::forms {
class ComboBox;
}

// index + 1 is the key colour (1 blue .. 15 white, 16 and any other black); the
// caller's index is advanced by one. The list's background takes the colour,
// its text black or white, whichever reads on it.
void GetKeyColour(platform::forms::ComboBox* cb, int16_t& index);
// The names of key colours 1 to 16, as their lists show them.
const QStringList& keyColourNames();
// Makes a list of the sixteen key colours a swatch: its Click (also for an
// entry set by code) paints the closed list in the chosen colour, and its
// DropDown shows the names black on white until an entry is chosen.
void wireKeyColourSwatch(platform::forms::ComboBox* cb);
// The list's background and text colours, as VB colour values.
void setComboColours(platform::forms::ComboBox* cb, long back, long fore);
// The VB colour value of key colour n.
long keyColourValue(int n);
