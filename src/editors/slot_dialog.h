#pragma once
// The number boxes of the slot editors' dialogs: a PLU menu's number, a
// condiment table's number and its next link.

#include <QString>
#include <cstdint>

namespace platform::forms {
class MaskEdBox;
}

// A number box: no mask, at most 64 characters, shown in the display format
// "0" while it has no focus, bold 9.75-point "MS Sans Serif".
void setUpNumberBox(platform::forms::MaskEdBox* box);
// The box's text read as a plain decimal number (blanks around it ignored);
// false for anything else, the empty text included.
bool numberInBox(const platform::forms::MaskEdBox* box, double& number);
// Refuses the box's value: the message, when there is one, with an
// exclamation icon under "Entry Error"; then the focus back in the box (when
// it can take it) with its whole text selected, and a beep when asked.
void refuseNumber(platform::forms::MaskEdBox* box, const QString& message, bool beep);
// The number rounded to the nearest whole number, a half to the even one.
int32_t wholeNumber(double number);
