/*
 * Shows the identity and firmware details of a register in three captioned frames. The constructor
 * only builds the labels; Form_Load copies the values out of the frCommSettings instance, so that
 * form must hold them before this one loads, and later changes there do not reach an open window.
 * Nothing is edited or written back.
 */
#include "editors/frm_rom_version.h"

#include "editors/fr_comm_settings.h"
#include "faults/fs_guard.h"
#include "platform/forms/vb.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace platform::forms;

namespace {

// A frame of right-aligned bold captions with their values beside them.
QGroupBox* frame(QWidget* parent, const QString& name, const QString& title,
                 std::initializer_list<std::pair<const char*, Label**>> rows, const QString& valueNames)
{
    // The caller passes the addresses of its label pointers, and the value labels created here are
    // stored through them. The box owns the labels as their Qt parent, so the form must not delete
    // them.
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    auto* grid = new QGridLayout(box);
    // Names are matched to rows by position, so the list needs at least as many names as there are
    // rows; at() does not accept an index past the end.
    const QStringList names = valueNames.split(QLatin1Char(','));
    int r = 0;
    for (const auto& [caption, value] : rows) {
        auto* c = new Label(box, {}, QString::fromLatin1(caption));
        c->setAlignment(vbRightJustify);
        QFont bold = c->font();
        bold.setBold(true);
        c->setFont(bold);
        *value = new Label(box, names.at(r));
        grid->addWidget(c, r, 0);
        grid->addWidget(*value, r, 1);
        ++r;
    }
    // Spare width goes to the values, which keeps the captions together at the left.
    grid->setColumnStretch(1, 1);
    return box;
}

}  // namespace

frmRomVersion::frmRomVersion() : FormInstance(QStringLiteral("frmRomVersion"))
{
    setBorderStyle(BorderStyle::FixedSingle);
    setStartUpPosition(StartUpPosition::CenterScreen);
    setCaption(QStringLiteral("Firmware Version Info"));
    setClientSizeTwips(5400, 4800);
    auto* layout = new QVBoxLayout(clientArea());
    fraRegister =
        frame(clientArea(), QStringLiteral("fraRegister"), QStringLiteral("Register"),
              {{"Number:", &lblEcrNumber}, {"Name:", &lblEcrName}}, QStringLiteral("lblEcrNumber,lblEcrName"));
    fraVeltra =
        frame(clientArea(), QStringLiteral("fraVeltra"), QStringLiteral("Veltra"),
              {{"Model:", &lblModel}, {"Base Version:", &lblBaseVersion}}, QStringLiteral("lblModel,lblBaseVersion"));
    fraDeveloper = frame(clientArea(), QStringLiteral("fraDeveloper"), QStringLiteral("Developer"),
                         {{"Name:", &lblName},
                          {"Version:", &lblVersion},
                          {"Build Options:", &lblBuildOptions},
                          {"Build Date:", &lblBuildDate}},
                         QStringLiteral("lblName,lblVersion,lblBuildOptions,lblBuildDate"));
    layout->addWidget(fraRegister);
    layout->addWidget(fraVeltra);
    layout->addWidget(fraDeveloper);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdOK = new CommandButton(clientArea(), QStringLiteral("cmdOK"), QStringLiteral("&Ok"));
    cmdOK->setToolTip(QStringLiteral("OK!"));
    // Makes Esc press this button as well.
    cmdOK->setCancel(true);
    cmdOK->Click = [this] { cmdOk_Click(); };
    buttons->addWidget(cmdOK);
    layout->addLayout(buttons);
}

void frmRomVersion::Form_Load()
{
    FS_PROC("frmRomVersion", "Sub Form_Load");
    centreOnScreen();
    const frCommSettings& s = frCommSettings::instance();
    lblModel->setCaption(s.ECRModel);
    lblBaseVersion->setCaption(s.ECRVeltraBaseVersion);
    lblName->setCaption(s.ECRDeveloperName);
    lblVersion->setCaption(s.ECRDeveloperVersion);
    lblBuildOptions->setCaption(s.ECRBuildOptions);
    lblBuildDate->setCaption(s.ECRSoftwareBuildDate);
    const QString name = s.tbRegisterName->Text();
    lblEcrName->setCaption(name.isEmpty() ? QStringLiteral("Not Named") : name);
    // The list entry starts with the register number, followed by a blank and further text: "0012
    // Bar" gives "0012". An entry without a blank is taken whole, and an empty one leaves the
    // caption empty.
    const QString item = s.cbRegno->Text();
    const int blank = item.indexOf(QLatin1Char(' '));
    lblEcrNumber->setCaption(blank < 0 ? item : item.left(blank));
    setMousePointer(vbDefault);
}

void frmRomVersion::cmdOk_Click()
{
    FS_PROC("frmRomVersion", "Sub cmdOk_Click");
    Unload();
}
