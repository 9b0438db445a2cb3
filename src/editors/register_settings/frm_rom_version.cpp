/*
 * Builds the firmware details window from two constant tables and fills its labels from a
 * FirmwareDetails record. The constructor applies the window row and then the control rows, whose
 * member entries tie each named control to a field of the form. showDetails writes through those
 * fields, so it relies on the constructor having run. The window takes no input: details go one
 * way into the captions, and the button unloads the form.
 */
#include "editors/register_settings/frm_rom_version.h"

#include "faults/fs_guard.h"
#include "platform/forms/control_table.h"
#include "platform/forms/vb.h"

#include <QGroupBox>

using namespace platform::forms;

namespace {
using F = frmRomVersion;
// The last two numbers have to contain the rects below: the frames reach 135 + 5130 = 5265 across
// of 5400, and the button ends at 4380 + 285 = 4665 down of 4800. A taller frame means moving
// whatever lies under it and raising the window height too.
constexpr WindowRow kWindow = {"Firmware Version Info", BorderStyle::FixedSingle, StartUpPosition::CenterScreen, 5400,
                               4800};
// Each frame: right-aligned bold captions, their values beside them.
constexpr ControlRow kControls[] = {
    {.kind = Kind::Frame, .name = "fraRegister", .caption = "Register", .rect = {135, 135, 5130, 1290},
     .member = to<&F::fraRegister>},
    {.kind = Kind::Label, .name = "", .caption = "Number:", .rect = {165, 300, 735, 375}, .parent = "fraRegister",
     .flags = flag::AlignRight | flag::Bold},
    {.kind = Kind::Label, .name = "lblEcrNumber", .rect = {990, 300, 3975, 375}, .parent = "fraRegister",
     .member = to<&F::lblEcrNumber>},
    {.kind = Kind::Label, .name = "", .caption = "Name:", .rect = {165, 765, 735, 360}, .parent = "fraRegister",
     .flags = flag::AlignRight | flag::Bold},
    {.kind = Kind::Label, .name = "lblEcrName", .rect = {990, 765, 3975, 360}, .parent = "fraRegister",
     .member = to<&F::lblEcrName>},
    {.kind = Kind::Frame, .name = "fraVeltra", .caption = "Veltra", .rect = {135, 1515, 5130, 1290},
     .member = to<&F::fraVeltra>},
    {.kind = Kind::Label, .name = "", .caption = "Model:", .rect = {165, 300, 1125, 375}, .parent = "fraVeltra",
     .flags = flag::AlignRight | flag::Bold},
    {.kind = Kind::Label, .name = "lblModel", .rect = {1380, 300, 3585, 375}, .parent = "fraVeltra",
     .member = to<&F::lblModel>},
    {.kind = Kind::Label, .name = "", .caption = "Base Version:", .rect = {165, 765, 1125, 360}, .parent = "fraVeltra",
     .flags = flag::AlignRight | flag::Bold},
    {.kind = Kind::Label, .name = "lblBaseVersion", .rect = {1380, 765, 3585, 360}, .parent = "fraVeltra",
     .member = to<&F::lblBaseVersion>},
    {.kind = Kind::Frame, .name = "fraDeveloper", .caption = "Developer", .rect = {135, 2895, 5130, 1395},
     .member = to<&F::fraDeveloper>},
    {.kind = Kind::Label, .name = "", .caption = "Name:", .rect = {165, 300, 1185, 165}, .parent = "fraDeveloper",
     .flags = flag::AlignRight | flag::Bold},
    {.kind = Kind::Label, .name = "lblName", .rect = {1440, 300, 3525, 165}, .parent = "fraDeveloper",
     .member = to<&F::lblName>},
    {.kind = Kind::Label, .name = "", .caption = "Version:", .rect = {165, 555, 1185, 165}, .parent = "fraDeveloper",
     .flags = flag::AlignRight | flag::Bold},
    {.kind = Kind::Label, .name = "lblVersion", .rect = {1440, 555, 3525, 165}, .parent = "fraDeveloper",
     .member = to<&F::lblVersion>},
    {.kind = Kind::Label, .name = "", .caption = "Build Options:", .rect = {165, 810, 1185, 165},
     .parent = "fraDeveloper", .flags = flag::AlignRight | flag::Bold},
    {.kind = Kind::Label, .name = "lblBuildOptions", .rect = {1440, 810, 3525, 165}, .parent = "fraDeveloper",
     .member = to<&F::lblBuildOptions>},
    {.kind = Kind::Label, .name = "", .caption = "Build Date:", .rect = {165, 1065, 1185, 165},
     .parent = "fraDeveloper", .flags = flag::AlignRight | flag::Bold},
    {.kind = Kind::Label, .name = "lblBuildDate", .rect = {1440, 1065, 3525, 165}, .parent = "fraDeveloper",
     .member = to<&F::lblBuildDate>},
    {.kind = Kind::Button, .name = "cmdOK", .caption = "&Ok", .rect = {4065, 4380, 1200, 285}, .tip = "OK!",
     .flags = flag::Cancel, .member = to<&F::cmdOK>, .click = call<&F::cmdOk_Click>},
};
}  // namespace

// The header gives the control pointers no initial values, so a new label field needs its own row
// with a member entry before showDetails may use it. In the table each frame's row stands ahead of
// the labels that name it as parent.
frmRomVersion::frmRomVersion() : FormInstance(QStringLiteral("frmRomVersion"))
{
    setUpWindow(*this, kWindow);
    buildControls(*this, kControls);
}

// Touches position and pointer but no caption, so loading the window does not fill it; the text
// comes from showDetails alone.
void frmRomVersion::Form_Load()
{
    FS_PROC("frmRomVersion", "Sub Form_Load");
    centreOnScreen();
    // Ends an hourglass that was still showing when the window loaded.
    setMousePointer(vbDefault);
}

// Overwrites all eight value labels on each call, so nothing from a previously shown register
// remains. An empty field simply gives an empty caption, except for the register's name.
void frmRomVersion::showDetails(const FirmwareDetails& d)
{
    lblModel->setCaption(d.model);
    lblBaseVersion->setCaption(d.baseVersion);
    lblName->setCaption(d.developerName);
    lblVersion->setCaption(d.developerVersion);
    lblBuildOptions->setCaption(d.buildOptions);
    lblBuildDate->setCaption(d.buildDate);
    lblEcrName->setCaption(d.registerName.isEmpty() ? QStringLiteral("Not Named") : d.registerName);
    // Cuts the number off the front of the list text: "12 - Bar" has its first blank at index 2
    // and gives "12". A plain "12" has no blank, indexOf returns -1, and the text is used whole.
    const int blank = d.listed.indexOf(QLatin1Char(' '));
    lblEcrNumber->setCaption(blank < 0 ? d.listed : d.listed.left(blank));
}

// Reached through the click entry of the button's row.
void frmRomVersion::cmdOk_Click()
{
    FS_PROC("frmRomVersion", "Sub cmdOk_Click");
    Unload();
}
