/*
 * Shows the program's settings as rows in a window and writes the ticked ones back to the settings
 * file. Form_Load calls makeForm, which builds the controls of each listed ConfigTable entry; the
 * number in their names and the tag of the include box tie them to that entry, and the later steps
 * find them that way. The Fields menu changes only the ticks. A rewrite needs at least one tick
 * and no mistyped number, passes its lines through ConfigFileWriter, and reads the file back once
 * the replacement has succeeded.
 */
#include "common/windows/frm_config.h"

#include "common/config.h"
#include "common/forms/field_checks.h"
#include "common/local_names.h"
#include "common/null_safe.h"
#include "faults/fs_guard.h"
#include "platform/forms/control_table.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/os.h"
#include "platform/vb_runtime.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <cerrno>
#include <cstring>
#include <limits>

// Form_Unload turns this true and nothing here turns it back, so code that waits on it for a
// second showing needs it cleared first.
bool configFormDone = false;

namespace {

// Finds the boxes by the "Inc" prefix that makeForm gives them. The children come in the order
// they were made, so the rewritten file follows the order of ConfigTable.
QList<QCheckBox*> includeBoxes(frmConfig& f)
{
    QList<QCheckBox*> boxes;
    for (QObject* o : f.client->children()) {
        auto* cb = qobject_cast<QCheckBox*>(o);
        if (cb && cb->objectName().startsWith(QLatin1String("Inc"), Qt::CaseSensitive))
            boxes << cb;
    }
    return boxes;
}

// A setting's include box carries its row (from 1) times ten plus its type.
int rowOf(const QCheckBox* inc)
{
    // A tag of "124" is row 12, type 4. The split works only while the type values stay below 10.
    return inc->property("Tag").toString().toInt() / 10;
}
int typeOf(const QCheckBox* inc)
{
    return inc->property("Tag").toString().toInt() % 10;
}
// The text box of row n, "Tb<n>".
QLineEdit* textBoxOf(frmConfig& f, int n)
{
    return f.client->findChild<QLineEdit*>(QStringLiteral("Tb%1").arg(n));
}

// Three sources in order: the typed number, the row's default, then 0. The two tests on the text
// are separate because a text can be a number and still not fit.
QString integerText(const QString& text, const QVariant& def)
{
    int32_t n = 0;
    if (isNumericValue(text)) {
        if (toInt32HalfEven(text, n))
            return QString::number(n);
    }
    // Empty, or beyond 32 bits: the row's default (an empty one writes 0).
    if (!toInt32HalfEven(def, n))
        n = 0;
    return QString::number(n);
}

// The box shows and reads the user's regional separators; the file always
// holds the point. An empty box writes the row's default.
QString numberText(const QString& text, const QVariant& def)
{
    double d = 0;
    if (!platform::vb::isRegionalNumber(text, &d)) {
        // Cleared again after the failed parse, so that a default that is no number leaves 0.
        d = 0;
        isNumericValue(def, &d);
    }
    return settingNumberText(d);
}

// The first included number box whose text is no number (an empty one
// passes: it writes the row's default); null when there is none.
QLineEdit* boxWithNoNumber(frmConfig& f)
{
    for (QCheckBox* inc : includeBoxes(f)) {
        if (inc->checkState() != Qt::Checked)
            continue;
        const int type = typeOf(inc);
        if (type != cfgInteger && type != cfgNumber)
            continue;
        QLineEdit* tb = textBoxOf(f, rowOf(inc));
        // A row without a text box is passed over as well, since there is nothing to correct in
        // it.
        if (!tb || tb->text().trimmed().isEmpty())
            continue;
        // Each type is tested with the same parser its writer uses, integerText or numberText, so
        // the check and the write agree on what is a number. Change them together.
        const bool number =
            type == cfgInteger ? isNumericValue(tb->text()) : platform::vb::isRegionalNumber(tb->text());
        if (!number)
            return tb;
    }
    return nullptr;
}

}  // namespace

using namespace platform::forms;

namespace {
using F = frmConfig;
// The names tie the tables together: .parent puts an item under the menu of that name, and the
// constructor fetches the items by the same texts.
constexpr MenuRow kMenus[] = {
    {.name = "mnuFile", .caption = "&File"},
    {.name = "mnuRewrite", .caption = "&Rewrite Config File", .parent = "mnuFile", .click = call<&F::mnuRewrite_Click>},
    {.name = "mnuExit", .caption = "E&xit", .parent = "mnuFile", .click = call<&F::mnuExit_Click>},
    {.name = "mnuFields", .caption = "&Fields"},
    {.name = "mnuIncludeAll", .caption = "&Include All", .parent = "mnuFields", .click = call<&F::mnuIncludeAll_Click>},
    {.name = "mnuExcludeAll", .caption = "&Exclude All", .parent = "mnuFields", .click = call<&F::mnuExcludeAll_Click>},
    {.name = "mnuOnlyInOriginal", .caption = "&Only in Original Config", .parent = "mnuFields",
     .click = call<&F::mnuOnlyInOriginal_Click>},
};
// The settings' rows are made at load, one per shown setting (makeForm).
constexpr ControlRow kControls[] = {
    {.kind = Kind::Combo, .name = "cboTransportOverride", .flags = flag::Hidden,
     .member = to<&F::cboTransportOverride>},
};
}  // namespace

// Makes only the menus and the transport combo; the rows wait for Form_Load.
frmConfig::frmConfig() : FormInstance(QStringLiteral("frmConfig"))
{
    setBorderStyle(BorderStyle::FixedSingle);
    setWindowTitle(QStringLiteral("Configuration Information"));
    const MenuSet menus = buildMenus(*this, kMenus);
    mnuRewrite = menus.get(QStringLiteral("mnuRewrite"));
    mnuExit = menus.get(QStringLiteral("mnuExit"));
    mnuIncludeAll = menus.get(QStringLiteral("mnuIncludeAll"));
    mnuExcludeAll = menus.get(QStringLiteral("mnuExcludeAll"));
    mnuOnlyInOriginal = menus.get(QStringLiteral("mnuOnlyInOriginal"));
    client = clientArea();
    buildControls(*this, kControls);
}

void frmConfig::Form_Load()
{
    FS_PROC("frmConfig", "Sub Form_Load");
    int32_t formHeight = 0;
    makeForm(*this, formHeight);
    // makeForm has already set the width, but hands the height back, because it depends on how
    // many rows were listed. Both are pixels and have to be turned into twips here.
    setClientSizeTwips(platform::forms::pixelsToTwips(width()), platform::forms::pixelsToTwips(formHeight));
}

void frmConfig::Form_Unload(bool& Cancel)
{
    FS_PROC("frmConfig", "Sub Form_Unload");
    configFormDone = true;
}

void frmConfig::mnuRewrite_Click()
{
    FS_PROC("frmConfig", "Sub mnuRewrite_Click");
    // Asked first because reWriteConfig returns without a word when nothing is ticked.
    if (checkAnyIncluded(*this))
        reWriteConfig(*this);
    else
        platform::forms::MsgBox(QStringLiteral("No fields are marked for inclusion! Operation Cancelled"),
                                platform::forms::vbExclamation | platform::forms::vbOKOnly,
                                QStringLiteral("Rewrite Config File"));
}

void frmConfig::mnuExit_Click()
{
    FS_PROC("frmConfig", "Sub mnuExit_Click");
    Unload();
}

void frmConfig::mnuIncludeAll_Click()
{
    FS_PROC("frmConfig", "Sub mnuIncludeAll_Click");
    setIncluded(*this, 1);
}

void frmConfig::mnuExcludeAll_Click()
{
    FS_PROC("frmConfig", "Sub mnuExcludeAll_Click");
    setIncluded(*this, 0);
}

void frmConfig::mnuOnlyInOriginal_Click()
{
    FS_PROC("frmConfig", "Sub mnuOnlyInOriginal_Click");
    resetIncluded(*this);
}

// Gives each listed setting an include box, a label and a value control that suits its type. It
// adds controls without removing earlier ones, so a second run on the same form would leave two
// controls under one name, and findChild would return just one of them.
void makeForm(frmConfig& f, int32_t& formHeight)
{
    FS_PROC("frmConfig", "Sub makeForm");
    const int mask = developerPc ? 2 + 9 : 2;
    // The limits are opened first, because a resize stays within them and an earlier fixed size
    // would win over the new width.
    f.setMinimumSize(0, 0);
    f.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    f.resize(platform::forms::twipsToPixels(7500), f.height());
    f.setWindowTitle(appShortName + QStringLiteral(" - Configuration Information"));
    f.separatorLines.clear();
    int y = 0;
    for (int n = 1; n <= kConfigRows; ++n) {
        const ConfigEntry& e = ConfigTable[size_t(n - 1)];
        // A setting found in the file is listed even if its visibility would hide it. Otherwise a
        // rewrite, which writes listed rows only, would drop it without notice.
        if (!(e.visibility & mask) && !e.inFile)
            continue;
        const QVariant value = ConfigValues[size_t(e.id)];
        // n is the place in ConfigTable, not on the screen: skipped entries leave gaps in the
        // numbers. The value controls below must use the same n.
        auto* inc = new platform::forms::CheckBox(f.client, QStringLiteral("Inc%1").arg(n));
        inc->setGeometry(5, y, 15, 15);
        inc->setChecked(e.inFile);
        inc->setProperty("Tag", QString::number(n * 10 + e.type));
        inc->show();
        auto* label =
            new platform::forms::Label(f.client, QStringLiteral("Label%1").arg(n), e.key + QStringLiteral(":"));
        label->setGeometry(20, y, 240, 15);
        label->setAlignment(platform::forms::vbRightJustify);
        QFont font = label->font();
        // Bold marks what the file held when the form was built, and stays when the ticks are
        // changed.
        font.setBold(e.inFile);
        label->setFont(font);
        label->show();
        QWidget* valueControl = nullptr;
        switch (e.type) {
        case cfgBoolean: {
            auto* cb = new QCheckBox(f.client);
            cb->setObjectName(QStringLiteral("Cb%1").arg(n));
            cb->setGeometry(270, y, 15, 15);
            cb->setChecked(NullSafeBoolean(value));
            valueControl = cb;
            break;
        }
        case cfgInteger:
        case cfgNumber:
        case cfgString: {
            auto* tb = new platform::forms::TextBox(f.client, QStringLiteral("Tb%1").arg(n));
            tb->setGeometry(270, y, 200, 15);
            // A setting without a value shows an empty box. On a rewrite, an empty number box
            // becomes the row's default and an empty text box an empty value.
            if (!value.isValid())
                tb->setText(QString());
            else if (e.type == cfgNumber)
                tb->setText(platform::vb::regionalFromPlain(settingNumberText(value.toDouble())));
            else
                tb->setText(value.toString());
            // reWriteConfig compares with the same key to scramble the password, so a renamed key
            // has to change in both places.
            if (e.key == QLatin1String("Realm Password"))
                tb->setPasswordChar(QStringLiteral("*"));
            valueControl = tb;
            break;
        }
        case cfgTransport: {
            auto* cbo = f.cboTransportOverride;
            // The combo belongs to the form and is not made per row, so old items must go before
            // the list is filled. The position in the list is what the file stores, which fixes
            // the order of these items.
            cbo->clear();
            cbo->addItems({QStringLiteral("Don't Override"), QStringLiteral("TCP/IP"), QStringLiteral("MWS")});
            int32_t pos = 0;
            // A value that is no number, or lies outside 0 to 2, selects "Don't Override".
            if (!toInt32HalfEven(value, pos) || pos < 0 || pos > 2)
                pos = 0;
            cbo->setCurrentIndex(pos);
            cbo->setGeometry(270, y, 200, cbo->sizeHint().height());
            valueControl = cbo;
            break;
        }
        default: break;
        }
        if (valueControl) {
            valueControl->setToolTip(e.description);
            valueControl->show();
        }
        // A row takes 23 pixels, and 5 more when a line follows it: with a line after the first
        // row, the first three rows start at 0, 28 and 51.
        y += 23;
        if (e.separatorAfter) {
            auto* line = new QFrame(f.client);
            line->setObjectName(QStringLiteral("Line%1").arg(n));
            line->setFrameShape(QFrame::NoFrame);
            line->setAutoFillBackground(true);
            QPalette pal = line->palette();
            pal.setColor(QPalette::Window, Qt::black);
            line->setPalette(pal);
            line->setGeometry(5, y, f.width() - 10, 3);
            line->show();
            f.separatorLines << y;
            y += 5;
        }
    }
    formHeight = y + 46;
}

namespace {

// Writes the new file beside the old one first; only a complete file replaces
// it, the old one kept as ".bak". A failure leaves the settings file as it
// was and says why.
class ConfigFileWriter {
public:
    // It holds the scrambled realm password: the user's own file.
    explicit ConfigFileWriter(const QString& path)
        : path_(path), temp_(path, platform::os::ReplacingFile::Mode::OwnerOnly)
    {
        // why_ steers the whole writer: the first failure fills it, and the later writes, the
        // backup and the replacement are then skipped. The user therefore sees the first cause and
        // not one that followed from it.
        if (!temp_.open())
            why_ = temp_.errorString();
    }
    void line(const QString& text)
    {
        const QByteArray bytes = platform::os::toCp1252(text) + "\r\n";
        // A write that took fewer bytes than it was given counts as a failure too.
        if (why_.isEmpty() && temp_.write(bytes) != bytes.size())
            why_ = temp_.errorString();
    }
    // The reason the file was not replaced; empty once it is.
    QString finish()
    {
        // The whole new file is on the disk before the old one moves aside.
        if (why_.isEmpty() && !temp_.flush())
            why_ = temp_.errorString();
        // The backup is a copy, so the settings stay at their own path until commit. If it fails,
        // commit is not reached.
        if (why_.isEmpty())
            keepBackup();
        if (why_.isEmpty() && !temp_.commit())
            why_ = temp_.failure();
        temp_.cancelWriting();
        return why_;
    }

private:
    void keepBackup()
    {
        const QString bak = path_ + QStringLiteral(".bak");
        // QFile::copy does not overwrite, so the previous backup has to go first. Its read-only
        // mark is cleared because Windows refuses to delete such a file.
        if (platform::os::isNormalFile(bak)) {
            platform::os::setReadOnly(bak, false);
            QFile old(bak);
            if (!old.remove()) {
                why_ = old.errorString();
                return;
            }
        }
        // With no settings file yet there is nothing to keep, and that is no failure.
        if (!platform::os::isNormalFile(path_))
            return;
        QFile current(path_);
        // The backup can hold the scrambled password as well, so it is narrowed to its owner. If
        // that cannot be done, the replacement stops.
        if (!current.copy(bak))
            why_ = current.errorString();
        else if (!QFile::setPermissions(bak, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            why_ = QString::fromLocal8Bit(std::strerror(errno));
    }
    QString path_;
    platform::os::ReplacingFile temp_;
    QString why_;
};

}  // namespace

void reWriteConfig(frmConfig& f)
{
    FS_PROC("frmConfig", "Sub reWriteConfig");
    // A number typed wrongly is never written as another value: the rewrite
    // stops at its box.
    if (QLineEdit* tb = boxWithNoNumber(f)) {
        notANumber(tb, tb->text());
        tb->setFocus();
        return;
    }
    // Made at the first ticked box, so that no new file is begun when nothing is ticked.
    std::unique_ptr<ConfigFileWriter> out;
    for (QCheckBox* inc : includeBoxes(f)) {
        if (inc->checkState() != Qt::Checked)
            continue;
        const int n = rowOf(inc);
        const int type = typeOf(inc);
        const ConfigEntry& e = ConfigTable[size_t(n - 1)];
        if (!out)
            out = std::make_unique<ConfigFileWriter>(configLocalPath(ConfigFilePath));
        QString value;
        switch (type) {
        case cfgBoolean: {
            auto* cb = f.client->findChild<QCheckBox*>(QStringLiteral("Cb%1").arg(n));
            value = cb && cb->isChecked() ? QStringLiteral("y") : QStringLiteral("n");
            break;
        }
        case cfgInteger:
        case cfgNumber:
        case cfgString: {
            QLineEdit* tb = textBoxOf(f, n);
            const QString text = tb ? tb->text() : QString();
            if (type == cfgInteger)
                value = integerText(text, e.defaultValue);
            else if (type == cfgNumber)
                value = numberText(text, e.defaultValue);
            else
                value = e.key == QLatin1String("Realm Password") ? MungRealmPassword(text) : text;
            break;
        }
        // An empty selection has index -1 and is written as 0, "Don't Override".
        case cfgTransport: value = QString::number(qMax(0, f.cboTransportOverride->currentIndex())); break;
        default: break;
        }
        out->line(fixConfDesc(e.key) + QStringLiteral(" = ") + value);
    }
    if (!out)
        return;
    const QString why = out->finish();
    // The writer and its file object are gone before a message box waits for the user or the file
    // is read again.
    out.reset();
    if (!why.isEmpty()) {
        platform::forms::MsgBox(QStringLiteral("The settings file ") + ConfigFilePath +
                                    QStringLiteral(" could not be rewritten: ") + why +
                                    QStringLiteral(". It is left as it was."),
                                platform::forms::vbExclamation, QStringLiteral("Rewrite Config File"));
        return;
    }
    // Reached only after a successful replacement, so that the program works from what the file
    // now says. Settings left unticked are no longer in it.
    readConfigFile(ConfigMustExist, ConfigFilePath);
}

void setIncluded(frmConfig& f, int16_t state)
{
    FS_PROC("frmConfig", "Sub setIncluded", faults::fsArgs("state", state));
    // 1 ticks every box; any other state clears them.
    for (QCheckBox* inc : includeBoxes(f))
        inc->setChecked(state == 1);
}

void resetIncluded(frmConfig& f)
{
    FS_PROC("frmConfig", "Sub resetIncluded");
    for (QCheckBox* inc : includeBoxes(f)) {
        const int n = rowOf(inc);
        // The range test must stand before the lookup: a tag that is no number gives row 0, which
        // would point in front of the table.
        inc->setChecked(n >= 1 && n <= kConfigRows && ConfigTable[size_t(n - 1)].inFile);
    }
}

bool checkAnyIncluded(frmConfig& f)
{
    // Uses the same test as the loop in reWriteConfig, so true means that a rewrite has at least
    // one line to write, unless a mistyped number stops it first.
    FS_PROC("frmConfig", "Function checkAnyIncluded");
    for (QCheckBox* inc : includeBoxes(f))
        if (inc->checkState() == Qt::Checked)
            return true;
    return false;
}
