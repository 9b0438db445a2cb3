#pragma once
// The settings editor: one generated row per shown setting, rewriting the
// settings file from the ticked rows (form frmConfig).

#include <QWidget>
#include <functional>

class QAction;
class QComboBox;
class QMenuBar;
class QFile;

class frmConfig : public QWidget {
    Q_OBJECT
public:
    static frmConfig& instance();  // loads the form on first use
    static bool loaded();
    static void unload();

    QMenuBar* menuBar;
    QWidget* client;  // the rows, below the menu bar
    QComboBox* cboTransportOverride;
    QAction* mnuRewrite;
    QAction* mnuExit;
    QAction* mnuIncludeAll;
    QAction* mnuExcludeAll;
    QAction* mnuOnlyInOriginal;

    void mnuRewrite_Click();
    void mnuExit_Click();
    void mnuIncludeAll_Click();
    void mnuExcludeAll_Click();
    void mnuOnlyInOriginal_Click();

    // y of every separator line drawn, in client pixels.
    QList<int> separatorLines;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    frmConfig();
    void Form_Load();
    void Form_Unload();
};

void makeForm(frmConfig& f, int32_t& formHeight);
void reWriteConfig(frmConfig& f);
void setIncluded(frmConfig& f, int16_t state);
void resetIncluded(frmConfig& f);
bool checkAnyIncluded(frmConfig& f);

