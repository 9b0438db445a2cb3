#pragma once
// The program's own read-only text window: it shows a log, sales, export or
// report file where no text editor can be started. Esc closes it.

#include "platform/forms/form.h"

class QPlainTextEdit;

class frmTextView : public platform::forms::FormInstance<frmTextView> {
public:
    frmTextView();
    // Shows the file (replacing any shown before) and brings the window up;
    // false when the file cannot be read.
    bool showFile(const QString& path);
    QString shownPath() const { return path_; }

    QPlainTextEdit* txtFile;

protected:
    void Form_Resize() override;

private:
    QString path_;
};
