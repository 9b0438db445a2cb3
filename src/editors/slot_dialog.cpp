/*
 * Helpers for the number boxes in the slot dialogs: a box is set up once, its text is parsed as a
 * double, and the value is then either refused with a message or rounded to a whole number.
 */
#include "editors/slot_dialog.h"

#include "common/null_safe.h"
#include "faults/fs_guard.h"
#include "platform/forms/fonts.h"
#include "platform/forms/masked_edit.h"
#include "platform/forms/msgbox.h"
#include "platform/os.h"
#include "platform/vb_runtime.h"

using namespace platform::forms;

namespace {
constexpr const char* kModule = "SlotDialog";
}  // namespace

void setUpNumberBox(MaskEdBox* box)
{
    box->setMask(QString());
    box->setMaxLength(64);
    box->setFormat(QStringLiteral("0"));
    box->setFont(vbFont(QStringLiteral("MS Sans Serif"), 9.75, true));
}

bool numberInBox(const MaskEdBox* box, double& number)
{
    return platform::vb::isDecimalNumber(box->Text(), &number);
}

void refuseNumber(MaskEdBox* box, const QString& message, bool beep)
{
    FS_PROC(kModule, "Sub refuseNumber", faults::fsArgs("message", message, "beep", beep));
    // The message box comes first because it takes the focus; the box gets it back afterwards.
    if (!message.isEmpty())
        MsgBox(message, vbOKOnly | vbExclamation, QStringLiteral("Entry Error"));
    focusIfShown(box);
    box->selectAll();
    if (beep)
        platform::os::beep();
}

// For example, 2.5 gives 2 and 3.5 gives 4.
int32_t wholeNumber(double number)
{
    int32_t n = 0;
    toInt32HalfEven(number, n);
    return n;
}
