#pragma once
// The communications results window and its result lines, and the table of
// failure texts.

#include "platform/forms/form.h"

#include <QString>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

extern bool commsResultShown;  // the window is loaded
extern bool commsErrorSeen;    // a failure line was written in this run
extern QString commsRunVerb;   // "Sending", "Retrieving" or "Export"
extern QString commsRunStart;  // hh:mm:ss

// Reason text of the current commsErrorCode.
QString GetErrorReason(const QString& doing, bool CommsLogOnly);
// One result line (without its CR LF) for a time text.
QString commsResultLine(const QString& time, const QString& ecr, const QString& operation, const QString& resultWord,
                        const QString& reason);
void RefreshCommsResult(const QString& ecr, const QString& operation, bool Result, QString& fail_reason,
                        bool operation_requires_reset = false);

// The one window; instance() creates (loads) it on first use.
class frmCommsResult : public platform::forms::FormInstance<frmCommsResult> {
public:
    void setCaption(const QString& caption);
    QString text() const;
    void appendText(const QString& text);

    QLabel* lblResultHeadings;
    QPlainTextEdit* txtCommsResults;
    QLabel* lblCommsResultInfo;
    QPushButton* btClose;

    void btClose_Click();

private:
    friend class platform::forms::FormInstance<frmCommsResult>;
    frmCommsResult();
    void Form_Load() override;
    void Form_Unload(bool& Cancel) override;
    QString text_;
};
