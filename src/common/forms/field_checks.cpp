/*
 * Checks the text of number boxes for editor windows. Each check reads the text through
 * FieldBindings, so it judges what would be saved, and lets the caller's reader decide whether it
 * is a number. The text then passes, becomes "0", or is refused with a message. Cancel is written
 * only on a refusal, so the caller sets it beforehand.
 */
#include "common/forms/field_checks.h"

#include "common/forms/field_bindings.h"
#include "faults/fs_guard.h"
#include "platform/forms/masked_edit.h"
#include "platform/forms/msgbox.h"
#include "platform/vb_runtime.h"

using namespace platform::forms;

void entryError(const QString& text)
{
    MsgBox(text, vbOKOnly | vbExclamation, QStringLiteral("Entry Error"));
}

void selectWholeText(QLineEdit* box)
{
    box->setSelection(0, int(box->text().size()));
}

void notANumber(QLineEdit* box, const QString& text)
{
    // Both arguments go into one arg call, so a "%2" typed by the user is not taken for a
    // placeholder.
    entryError(QStringLiteral("The entry \"%1\" is not a number.  Please enter a number such as %2.")
                   .arg(text, platform::vb::regionalFromPlain(QStringLiteral("1234.56"))));
    selectWholeText(box);
}

bool refuseNoNumber(FieldBindings& fields, QLineEdit* box, bool& Cancel, NumberReader reads)
{
    FS_PROC("FieldChecks", "Function refuseNoNumber", faults::fsArgs("box", box->objectName()));
    const QString text = fields.text(box);
    if (reads(text, nullptr))
        return false;
    if (text.trimmed().isEmpty()) {
        fields.setText(box, QStringLiteral("0"));
        return false;
    }
    notANumber(box, text);
    Cancel = true;
    return true;
}

bool refuseAbove(FieldBindings& fields, MaskEdBox* box, double limit, const QString& message, bool& Cancel,
                 NumberReader reads)
{
    FS_PROC("FieldChecks", "Function refuseAbove", faults::fsArgs("box", box->objectName(), "limit", limit));
    double n = 0;
    if (!reads(fields.text(box), &n)) {
        fields.setText(box, QStringLiteral("0"));
        return false;
    }
    // The limit itself passes: with limit 100, 100 is accepted and 100.5 refused.
    if (n <= limit)
        return false;
    entryError(message);
    selectWholeText(box);
    Cancel = true;
    return true;
}
