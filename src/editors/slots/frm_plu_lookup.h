#pragma once
// The PLU and menu picker (form frmPluLookup): the site's products, or the
// register's PLU menus, in a grid; a double click writes the row's code into
// a slot of a PLU menu or of a condiment table. Adding, it fills the first
// empty slot and stays open for more; relinking, it rewrites one slot and
// closes. The opener describes the job in the Lookup values below and
// EditState (1 relinking, any other value adding) and reads what was added
// after the picker has closed: each write hands its code to
// frmPluMenus::LastMenuPluAdded or frmCondiments::LastCondoPluAdded, and a
// condiment write shows at once in the condiment editor's PLU grid.

#include "platform/forms/control_array.h"
#include "platform/forms/controls.h"
#include "platform/forms/data_control.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/form.h"

#include <QString>
#include <cstdint>

class QGroupBox;
class RecordGrid;

// The picker's job (program-wide; the picker only reads them).
extern bool LookupForPluMenu;  // a PLU menu (else a condiment table)
extern int16_t LookupMenuNumber;
extern int16_t LookupMenuPluSeq;        // relinking: the menu slot
extern QString LookupMenuLinkedCode;    // its code as the links grid shows it
extern bool LookupLinkIsMenu;           // it links to a menu
extern int16_t LookupCondoTable;
extern int16_t LookupCondoPluSeq;    // relinking: the condiment slot
extern QString LookupCondoLinkedPlu;  // its PLU code

class frmPluLookup : public platform::forms::FormInstance<frmPluLookup> {
    Q_OBJECT
public:
    platform::forms::FlexGrid* vsFgPluLookup;
    platform::forms::DataControl* datProducts;
    QGroupBox* Frame1;
    platform::forms::Label* lblLastAdded;
    platform::forms::ControlArray<platform::forms::OptionButton> optAddPlus{QStringLiteral("optAddPlus")};
    platform::forms::Label* lblAction;
    platform::forms::CommandButton* cmdClose;

    // The code last written: a PLU's 14-character slot value, or a linked
    // menu's number in two digits. Emptied at every load; kept after the
    // picker has closed, for the opener.
    static inline QString LastPluAdded;
    // The list shows PLUs (else menus).
    bool AddPlus = true;
    // currentComms.NumPluDigits at load: below 7 the list leaves out the
    // codes of more than six digits (the EANs).
    int16_t NumPluCharacters = 0;

    void optAddPlus_Click(int Index);
    void vsFgPluLookup_DblClick();
    void vsFgPluLookup_MouseDown(int Button, int Shift, double x, double y);
    void cmdClose_Click();
    void SetPluRecordsource(const QString& sorted_By);
    void SetMenuRecordsource(const QString& sorted_By);

private:
    friend class platform::forms::FormInstance<frmPluLookup>;
    frmPluLookup();
    void Form_Load() override;
    void handBack();
    void reloadCondoPlus();
    void fitColumns();

    RecordGrid* grid_;
    QString kindWord_ = QStringLiteral("PLU");
};
