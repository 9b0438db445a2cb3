#pragma once
// The communications results window; its result lines and the table of
// failure texts are in link/comms_results.h.

#include "link/comms_results.h"
#include "platform/forms/form.h"

#include <QString>
#include <functional>

class QLabel;
class QTextEdit;
class QPushButton;

// The one window; instance() creates (loads) it on first use.
class frmCommsResult : public platform::forms::FormInstance<frmCommsResult> {
public:
    void setCaption(const QString& caption);
    QString text() const;
    void appendText(const QString& text);

    QLabel* lblResultHeadings;
    QTextEdit* txtCommsResults;
    QLabel* lblCommsResultInfo;
    QPushButton* btClose;

    void btClose_Click();

private:
    friend class platform::forms::FormInstance<frmCommsResult>;
    frmCommsResult();
    void Form_Load() override;
    void Form_Unload(bool& Cancel) override;
    void showText();
    QString text_;
};
