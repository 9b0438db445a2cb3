/*
 * Shows which program is running, its version, who made it and which folder it works in. The
 * constructor builds the controls from a table and arranges them in nested layouts; Form_Load then
 * fills in the texts that depend on the running program. The three free functions make their texts
 * from their arguments alone, so they can be used without opening the window. The support button
 * and the main window's Support item show the same notice.
 */
#include "app/frm_about.h"

#include "app/context_ids.h"
#include "app/frm_splash.h"
#include "faults/fs_guard.h"
#include "faults/mod_fail_safe.h"
#include "platform/forms/control_table.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/os.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QVBoxLayout>
#include <utility>

using namespace platform::forms;

namespace {

const QString kMakerAddress = QStringLiteral("Unit 4, Harbour Court, Portview Road, Belfast BT3 9JQ");
const QString kMakerPhones = QStringLiteral("Tel: +44 28 9045 0000   Fax: +44 28 9045 0001");
const QString kMakerMailAndWeb = QStringLiteral("sales@orvanix.example   www.orvanix.example");
const QString kCopyright = QStringLiteral("Copyright © 1998-2026 Orvanix Systems Ltd");
// The high bit marks an index into the system colours instead of a BGR value; the low part, 1, is
// the index.
constexpr long kDesktopColour = 0x80000001;  // vbDesktop

using F = frAbout;
// Each text centred, wrapping, in a frame of its own.
constexpr std::uint32_t kHeld = flag::AlignCenter | flag::WordWrap;
// The layouts below place the controls.
constexpr ControlRow kControls[] = {
    {.kind = Kind::Label, .name = "lblVersion", .flags = flag::AlignCenter | flag::Bold, .font = {"Arial", 12},
     .fore = kDesktopColour, .member = to<&F::lblVersion>},
    {.kind = Kind::Frame, .name = "Frame2", .member = to<&F::Frame2>},
    {.kind = Kind::Label, .name = "lblCopyright", .parent = "Frame2", .flags = kHeld | flag::Bold | flag::Italic,
     .font = {"Arial", 8.25}, .member = to<&F::lblCopyright>},
    {.kind = Kind::Frame, .name = "Frame1", .member = to<&F::Frame1>},
    {.kind = Kind::Label, .name = "lblText", .parent = "Frame1", .flags = kHeld, .font = {"Arial", 9.75},
     .member = to<&F::lblText>},
    {.kind = Kind::Frame, .name = "Frame3", .member = to<&F::Frame3>},
    {.kind = Kind::Label, .name = "lblRegion", .parent = "Frame3", .flags = kHeld, .member = to<&F::lblRegion>},
    {.kind = Kind::Frame, .name = "Frame4", .member = to<&F::Frame4>},
    {.kind = Kind::Label, .name = "lblProgramFolder", .parent = "Frame4", .flags = kHeld, .member = to<&F::lblProgramFolder>},
    {.kind = Kind::Button, .name = "cmdExit", .caption = "&Ok", .tabIndex = 0, .flags = flag::Cancel,
     .member = to<&F::cmdExit>, .click = call<&F::cmdExit_Click>},
    {.kind = Kind::Button, .name = "cmdSupportInfo", .caption = "For Support", .tabIndex = 1,
     .member = to<&F::cmdSupportInfo>, .click = call<&F::cmdSupportInfo_Click>},
};

}  // namespace

QString aboutProductName(const QString& exeName)
{
    // The case is ignored in the comparison alone: "ROVANSRVR" gives the fixed spelling with the
    // trade mark sign, while another name comes back exactly as the executable is spelt.
    if (exeName.toLower() == QLatin1String("rovansrvr"))
        return QStringLiteral("RovanSrvr\u2122");
    return exeName;
}

QString aboutProgramFolder(const QString& folder, bool installed)
{
    return QStringLiteral("Program folder: ") + folder + (installed ? QStringLiteral(", the user's own") : QString());
}

// The major number is written plainly; the other two go through the digit helpers that the main
// window's picture tip also uses, so both places show a version in the same form.
QString aboutVersionLabel(const QString& productName, int major, int minor, int revision)
{
    return productName + QStringLiteral(" Version ") + QString::number(major) + QLatin1Char('.') +
        versionMinorDigits(minor) + QStringLiteral(" [build ") + versionRevisionDigits(revision) + QLatin1Char(']');
}

frAbout::frAbout() : FormInstance(QStringLiteral("frAbout"))
{
    setBorderStyle(BorderStyle::FixedSingle);
    setOuterSizeTwips(6135, 3720);
    // Sets the member pointers named in the table. Everything below dereferences them, so nothing
    // that touches a control may move above this line.
    buildControls(*this, kControls);
    lblRegion->setStyleSheet(QStringLiteral("color: rgb(0, 0, 192);"));
    // The buttons' face as named, not the table's mapped one.
    QFont bold(QStringLiteral("MS Sans Serif"), 8);
    bold.setBold(true);
    for (CommandButton* b : {cmdExit, cmdSupportInfo})
        b->setFont(bold);

    // Tight margins: the texts fill the client area the outer size leaves.
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(lblVersion);
    // The order of the pairs is the order of the frames from top to bottom. The first pair spells
    // out its type, and the bare braces after it are read as that same type.
    for (auto [frame, label] : {std::pair{Frame2, lblCopyright}, {Frame1, lblText}, {Frame3, lblRegion},
                                {Frame4, lblProgramFolder}}) {
        // Giving the frame as parent installs the layout on it, so the label fills its frame and
        // moves with it.
        auto* inside = new QVBoxLayout(frame);
        inside->setContentsMargins(4, 2, 4, 2);
        inside->addWidget(label);
        layout->addWidget(frame);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdSupportInfo);
    // The stretch takes up the spare width, which keeps the support button at the left edge and Ok
    // at the right.
    buttons->addStretch();
    buttons->addWidget(cmdExit);
    layout->addLayout(buttons);
}

void frAbout::Form_Load()
{
    FS_PROC("frAbout", "Sub Form_Load");
    cmdSupportInfo->setVisible(true);
    centreOnScreen();
    // Taken from the executable's own name, so a renamed program shows its new name in the
    // caption, the version line and the maker's text.
    const QString product = aboutProductName(platform::os::exeName());
    lblText->setCaption(product + QStringLiteral(" was developed by ") + makerCompanyName + QStringLiteral("\r\n") +
                        kMakerAddress + QStringLiteral("\r\n") + kMakerPhones + QStringLiteral("\r\n") +
                        kMakerMailAndWeb);
    setCaption(QStringLiteral("About ") + product);
    const faults::ProgramVersion v = faults::programVersion();
    lblVersion->setCaption(aboutVersionLabel(product, v.major, v.minor, v.revision));
    lblCopyright->setCaption(kCopyright);
    // This font also serves to measure the label below, so it must be made bold first. The text
    // has four lines, thus three line breaks: with a line spacing of 15 the minimum height is (3 +
    // 1) * 15 + 2 = 62 pixels.
    QFont f = lblText->font();
    f.setBold(true);
    lblText->setFont(f);
    lblText->setStyleSheet(QStringLiteral("color: black;"));
    // Its lines whole: the layout shrinks the empty warning frame first.
    lblText->setMinimumHeight(QFontMetrics(f).lineSpacing() * int(lblText->text().count(QLatin1Char('\n')) + 1) + 2);
    // The region line has no text here; its frame stays in the layout and gives up its height when
    // space is short.
    lblRegion->setCaption(QString());
    lblProgramFolder->setCaption(aboutProgramFolder(platform::os::appPath(), platform::os::runsInstalled()));
    // The menu handler that opens this box sets the hourglass first; this takes it off once the
    // texts are in place.
    setMousePointer(vbDefault);
}

void frAbout::cmdSupportInfo_Click()
{
    FS_PROC("frAbout", "Sub cmdSupportInfo_Click");
    MsgBox(supportNotice(), vbOKOnly + vbInformation, QStringLiteral("Support"));
}

void frAbout::cmdExit_Click()
{
    FS_PROC("frAbout", "Sub cmdExit_Click");
    Unload();
}
