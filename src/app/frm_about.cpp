#include "app/frm_about.h"

#include "app/context_ids.h"
#include "app/frm_splash.h"
#include "faults/fs_guard.h"
#include "faults/mod_fail_safe.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/os.h"

#include <QGroupBox>
#include <QVBoxLayout>

using namespace platform::forms;

namespace {

const QString kMakerAddress = QStringLiteral("Unit 4, Harbour Court, Portview Road, Belfast BT3 9JQ");
const QString kMakerPhones = QStringLiteral("Tel: +44 28 9045 0000   Fax: +44 28 9045 0001");
const QString kMakerMailAndWeb = QStringLiteral("sales@orvanix.example   www.orvanix.example");
const QString kCopyright = QStringLiteral("Copyright © 1998-2026 Orvanix Systems Ltd");
constexpr long kDesktopColour = 0x80000001;  // vbDesktop

QGroupBox* holder(QWidget* parent, const QString& name, Label*& label, const QString& labelName)
{
    auto* f = new QGroupBox(parent);
    f->setObjectName(name);
    label = new Label(f, labelName);
    label->setAlignment(vbCenter);
    label->setWordWrap(true);
    auto* l = new QVBoxLayout(f);
    l->addWidget(label);
    return f;
}

}  // namespace

QString aboutProductName(const QString& exeName)
{
    if (exeName.toLower() == QLatin1String("rovansrvr"))
        return QStringLiteral("RovanSrvr\u2122");
    return exeName;
}

QString aboutVersionLabel(const QString& productName, int major, int minor, int revision)
{
    return productName + QStringLiteral(" Version ") + QString::number(major) + QLatin1Char('.') +
        versionMinorDigits(minor) + QStringLiteral(" [build ") + versionRevisionDigits(revision) + QLatin1Char(']');
}

frAbout::frAbout() : FormInstance(QStringLiteral("frAbout"))
{
    setBorderStyle(BorderStyle::FixedSingle);
    setClientSizeTwips(6135, 3720);
    auto* layout = new QVBoxLayout(clientArea());
    lblVersion = new Label(clientArea(), QStringLiteral("lblVersion"));
    lblVersion->setAlignment(vbCenter);
    QFont arial12(QStringLiteral("Arial"), 12);
    arial12.setBold(true);
    lblVersion->setFont(arial12);
    lblVersion->setForeColor(kDesktopColour);
    layout->addWidget(lblVersion);
    Frame2 = holder(clientArea(), QStringLiteral("Frame2"), lblCopyright, QStringLiteral("lblCopyright"));
    QFont arial8(QStringLiteral("Arial"));
    arial8.setPointSizeF(8.25);
    arial8.setBold(true);
    arial8.setItalic(true);
    lblCopyright->setFont(arial8);
    layout->addWidget(Frame2);
    Frame1 = holder(clientArea(), QStringLiteral("Frame1"), lblText, QStringLiteral("lblText"));
    QFont arial10(QStringLiteral("Arial"));
    arial10.setPointSizeF(9.75);
    lblText->setFont(arial10);
    layout->addWidget(Frame1);
    Frame3 = holder(clientArea(), QStringLiteral("Frame3"), lblRegion, QStringLiteral("lblRegion"));
    lblRegion->setStyleSheet(QStringLiteral("color: rgb(0, 0, 192);"));
    layout->addWidget(Frame3);
    auto* buttons = new QHBoxLayout;
    QFont bold(QStringLiteral("MS Sans Serif"), 8);
    bold.setBold(true);
    cmdExit = new CommandButton(clientArea(), QStringLiteral("cmdExit"), QStringLiteral("&Ok"));
    cmdExit->setFont(bold);
    cmdExit->setCancel(true);
    cmdExit->Click = [this] { cmdExit_Click(); };
    cmdSupportInfo = new CommandButton(clientArea(), QStringLiteral("cmdSupportInfo"), QStringLiteral("For Support"));
    cmdSupportInfo->setFont(bold);
    cmdSupportInfo->Click = [this] { cmdSupportInfo_Click(); };
    buttons->addWidget(cmdSupportInfo);
    buttons->addStretch();
    buttons->addWidget(cmdExit);
    layout->addLayout(buttons);
    setTabOrder({cmdExit, cmdSupportInfo});
}

void frAbout::Form_Load()
{
    FS_PROC("frAbout", "Sub Form_Load");
    cmdSupportInfo->setVisible(true);
    centreOnScreen();
    const QString product = aboutProductName(platform::os::exeName());
    lblText->setCaption(product + QStringLiteral(" was developed by ") + makerCompanyName + QStringLiteral("\r\n") +
                        kMakerAddress + QStringLiteral("\r\n") + kMakerPhones + QStringLiteral("\r\n") +
                        kMakerMailAndWeb);
    setCaption(QStringLiteral("About ") + product);
    const faults::ProgramVersion v = faults::programVersion();
    lblVersion->setCaption(aboutVersionLabel(product, v.major, v.minor, v.revision));
    lblCopyright->setCaption(kCopyright);
    QFont f = lblText->font();
    f.setBold(true);
    lblText->setFont(f);
    lblText->setStyleSheet(QStringLiteral("color: black;"));
    lblRegion->setCaption(QString());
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
