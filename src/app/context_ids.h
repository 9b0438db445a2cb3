#pragma once
// Help (module ContextIDs): the Help item's notice and the support notice; the
// help file and its window are the editors' kit's (common/forms/app_help.h).

#include "common/forms/app_help.h"

#include <QString>

void mnuH_Help_Click();

// The fixed notice on who supplies and supports the program.
QString supportNotice();
// The Help item's note on the help file.
QString helpFileNote();
// The maker's company name (the notice's closing sentence, the About box).
extern const QString makerCompanyName;
