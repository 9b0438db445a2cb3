#pragma once
// The field checks editor windows share (editors' kit): the "Entry Error"
// message of a refused entry and the range check of a number box.

#include <QString>

class FieldBindings;
class QLineEdit;

namespace platform::forms {
class MaskEdBox;
}

// A refused entry's message: exclamation icon, OK only, titled "Entry Error".
void entryError(const QString& text);
// Selects the whole text of a box (start 0, the text's length).
void selectWholeText(QLineEdit* box);

// The message of a text that is no number ("The entry ... is not a number"),
// with the box's whole text selected.
void notANumber(QLineEdit* box, const QString& text);

// Whether a text reads as a number, and its value.
using NumberReader = bool (*)(const QString& text, double* number);

// The check of a number box that the user types freely (a price): a number
// as reads takes it passes; an empty or blank text becomes "0"; any other text
// (a number typed with another locale's separators, "3.75" under German
// settings) is refused with its message (entryError, the text selected,
// Cancel set; true returned), never replaced by 0.
bool refuseNoNumber(FieldBindings& fields, QLineEdit* box, bool& Cancel, NumberReader reads);

// The range check of a number box (its Validate) on the text as it is saved
// (FieldBindings::text): a number above limit is refused with message
// (entryError, the text selected, Cancel set; true returned); a text that is
// no number becomes "0" and passes.
bool refuseAbove(FieldBindings& fields, platform::forms::MaskEdBox* box, double limit, const QString& message,
                 bool& Cancel, NumberReader reads);
