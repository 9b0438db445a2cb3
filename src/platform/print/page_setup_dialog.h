#pragma once
// The page set-up dialog of the preview: paper, orientation and margins. Qt's
// own dialog works only with the system's printers; this one edits the
// document's settings alone.

#include "platform/forms/msgbox.h"
#include "platform/print/document.h"

#include <QDialog>
#include <QVariantMap>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

namespace platform::print {

class PageSetupDialog : public QDialog {
public:
    PageSetupDialog(const PageSettings& settings, QWidget* parent = nullptr);
    PageSettings settings() const;

    // Settings changed by the names a scripted answer gives them: "Paper" (a
    // paper's name, as "A4" or "Letter"), "Orientation" (0 or 1) and
    // "MarginLeft", "MarginTop", "MarginRight", "MarginBottom" (twips).
    static PageSettings applied(PageSettings settings, const QVariantMap& chosen);
    void accept() override;

private:
    QComboBox* cbPaper = nullptr;
    QRadioButton* optPortrait = nullptr;
    QRadioButton* optLandscape = nullptr;
    QDoubleSpinBox* txtMargin[4] = {};
};

// Runs the page set-up dialog on the settings (through the dialog script in
// tests); true when the user pressed OK, with the settings changed.
bool runPageSetup(PageSettings& settings, QWidget* parent);

// The scripted answer of a page set-up or print dialog (kind) with this title:
// true for OK, with what was chosen in it.
bool scriptedSettings(forms::DialogScript& script, forms::DialogPrompt::Kind kind, const QString& title,
                      QVariantMap& chosen);

}  // namespace platform::print
