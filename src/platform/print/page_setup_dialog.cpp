/*
 * Lets a user or an active dialog script change page settings. runPageSetup is the way in: with a
 * script it merges the scripted answer over the caller's settings, otherwise it shows the dialog
 * modally and reads the widgets back. Both routes put the result through settingsProblem before
 * the caller's settings are replaced, so a refused or cancelled choice leaves them as they were.
 * The dialog shows margins in millimetres, while PageSettings and scripted answers hold twips.
 */
#include "platform/print/page_setup_dialog.h"

#include "platform/forms/msgbox.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace platform::print {

namespace {

struct Paper {
    QPageSize::PageSizeId id;
    const char* name;
};
// The order here is the order in the combo box, and the first entry is also the fallback for a
// paper not listed.
constexpr Paper kPapers[] = {{QPageSize::A4, "A4"},
                             {QPageSize::A3, "A3"},
                             {QPageSize::A5, "A5"},
                             {QPageSize::Letter, "Letter"},
                             {QPageSize::Legal, "Legal"}};
constexpr double kTwipsPerMm = kTwipsPerInch / 25.4;
// Used both as object names of the spin boxes and as keys of a scripted answer; the order must
// match the indexes of margin().
const char* const kMarginNames[4] = {"MarginLeft", "MarginTop", "MarginRight", "MarginBottom"};

// Returns a reference, so the same index serves to read and to write a margin.
double& margin(PageSettings& s, int i)
{
    return i == 0 ? s.marginLeft : i == 1 ? s.marginTop : i == 2 ? s.marginRight : s.marginBottom;
}

}  // namespace

PageSetupDialog::PageSetupDialog(const PageSettings& s, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PageSetupDialog"));
    setWindowTitle(QStringLiteral("Page Setup"));
    auto* paperBox = new QGroupBox(QStringLiteral("Paper"), this);
    cbPaper = new QComboBox(paperBox);
    cbPaper->setObjectName(QStringLiteral("cbPaper"));
    for (const Paper& p : kPapers)
        cbPaper->addItem(QString::fromLatin1(p.name), int(p.id));
    // findData gives -1 for a paper outside kPapers; max turns that into 0, so A4 is selected.
    cbPaper->setCurrentIndex(std::max(0, cbPaper->findData(int(s.paper))));
    (new QVBoxLayout(paperBox))->addWidget(cbPaper);

    auto* orientationBox = new QGroupBox(QStringLiteral("Orientation"), this);
    optPortrait = new QRadioButton(QStringLiteral("&Portrait"), orientationBox);
    optPortrait->setObjectName(QStringLiteral("optPortrait"));
    optLandscape = new QRadioButton(QStringLiteral("&Landscape"), orientationBox);
    optLandscape->setObjectName(QStringLiteral("optLandscape"));
    (s.orientation == orLandscape ? optLandscape : optPortrait)->setChecked(true);
    auto* ol = new QHBoxLayout(orientationBox);
    ol->addWidget(optPortrait);
    ol->addWidget(optLandscape);

    auto* marginBox = new QGroupBox(QStringLiteral("Margins (millimetres)"), this);
    auto* ml = new QFormLayout(marginBox);
    const char* labels[4] = {"&Left:", "&Top:", "&Right:", "&Bottom:"};
    PageSettings copy = s;
    for (int i = 0; i < 4; ++i) {
        txtMargin[i] = new QDoubleSpinBox(marginBox);
        txtMargin[i]->setObjectName(QString::fromLatin1(kMarginNames[i]));
        txtMargin[i]->setDecimals(1);
        txtMargin[i]->setRange(0, 200);
        // The box keeps one decimal, so a margin can shift slightly on the way through: 1000 twips
        // is 17.64 mm, shown as 17.6 and read back as about 997.8 twips.
        txtMargin[i]->setValue(margin(copy, i) / kTwipsPerMm);
        ml->addRow(QString::fromLatin1(labels[i]), txtMargin[i]);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* top = new QVBoxLayout(this);
    top->addWidget(paperBox);
    top->addWidget(orientationBox);
    top->addWidget(marginBox);
    top->addWidget(buttons);
}

PageSettings PageSetupDialog::settings() const
{
    PageSettings s;
    s.paper = QPageSize::PageSizeId(cbPaper->currentData().toInt());
    s.orientation = optLandscape->isChecked() ? orLandscape : orPortrait;
    for (int i = 0; i < 4; ++i)
        margin(s, i) = txtMargin[i]->value() * kTwipsPerMm;
    return s;
}

// Overlays only the keys present in chosen; the rest of s is kept, as is the paper when its name
// matches no entry. Margins are taken as twips, without the dialog's conversion. Nothing is
// checked here, so the caller must run settingsProblem on the result.
PageSettings PageSetupDialog::applied(PageSettings s, const QVariantMap& chosen)
{
    if (chosen.contains(QStringLiteral("Paper"))) {
        const QString name = chosen.value(QStringLiteral("Paper")).toString();
        for (const Paper& p : kPapers) {
            if (name.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0)
                s.paper = p.id;
        }
    }
    if (chosen.contains(QStringLiteral("Orientation")))
        s.orientation = chosen.value(QStringLiteral("Orientation")).toInt();
    for (int i = 0; i < 4; ++i) {
        const QString key = QString::fromLatin1(kMarginNames[i]);
        if (chosen.contains(key))
            margin(s, i) = chosen.value(key).toDouble();
    }
    return s;
}

// Reached from the OK button. The dialog closes only through the base accept(), so returning early
// keeps it open with the entries intact for correction.
void PageSetupDialog::accept()
{
    const QString why = settingsProblem(settings());
    if (!why.isEmpty()) {
        forms::MsgBox(why, forms::vbExclamation, windowTitle());
        return;
    }
    QDialog::accept();
}

// chosen is overwritten whatever the result, so its content matters only when this returns true.
bool scriptedSettings(forms::DialogScript& script, forms::DialogPrompt::Kind kind, const QString& title,
                      QVariantMap& chosen)
{
    forms::DialogPrompt prompt;
    prompt.kind = kind;
    prompt.title = title;
    prompt.buttons = forms::vbOKCancel;
    forms::DialogAnswer cancel;
    cancel.result = forms::vbCancel;
    const forms::DialogAnswer a = script.take(prompt, cancel);
    chosen = a.settings;
    return a.result == forms::vbOK;
}

bool runPageSetup(PageSettings& settings, QWidget* parent)
{
    // Checked first, so a scripted run never builds the dialog.
    if (forms::DialogScript* script = forms::DialogScript::active()) {
        const QString title = QStringLiteral("Page Setup");
        QVariantMap answer;
        if (!scriptedSettings(*script, forms::DialogPrompt::PageSetup, title, answer))
            return false;
        const PageSettings chosen = PageSetupDialog::applied(settings, answer);
        const QString why = settingsProblem(chosen);
        if (!why.isEmpty()) {
            forms::MsgBox(why, forms::vbExclamation, title);
            return false;
        }
        settings = chosen;
        return true;
    }
    // Widgets need a QApplication; with no application object, or one without widget support, this
    // counts as a cancel.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    PageSetupDialog dialog(settings, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    settings = dialog.settings();
    return true;
}

}  // namespace platform::print
