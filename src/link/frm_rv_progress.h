#pragma once
// The progress window every run keeps on screen, the procedures that drive it
// (module Progress) and its Stop button.

#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

// The bar's value and maximum as the window keeps them (single precision).
struct ProgressBarState {
    float value = 0;
    float max = 100;
};

class frmRVProgress : public QWidget {
    Q_OBJECT
public:
    static frmRVProgress& instance();  // loads the window (hidden) on first use
    static bool loaded();
    static void unload();

    QFrame* Frame3;
    QLabel* lbCurCmd;
    QProgressBar* ProgressBar1;
    QLabel* lbInfo;
    QWidget* shpRegisterDetected;
    QPushButton* cmdStopComms;

    ProgressBarState bar;
    void showBar();
    // Lamp colour as BGR (VB's colour value).
    void setLampColour(int bgr);
    int lampColour() const { return lamp_; }

    void cmdStopComms_Click();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    frmRVProgress();
    void Form_Load();
    int lamp_ = -1;
    bool unloading_ = false;
    friend void ResetProgressForm(bool);
};

extern bool perRecordProgress;

void UpdateProgress(const QString& pfCaption, const QString& pfCurrentCmd, const QString& pfInfo,
                    bool display_btn = true, bool display_led = true);
void SetProgressBarStartValues(int32_t& rows_Max);
void Step_Progress(ProgressBarState& pBar);
void Step_Progress();  // the window's own bar
void ResetProgressForm(bool unload_form = true);
void ShowProgressForm(int16_t show_modal);
// The result of a communications test: lamp green and "Comms OK" for 1, red
// and "Comms Failed" otherwise.
void ShowCommsTestResult(int16_t result);
