#pragma once
// The tab control (SSTab): fixed tabs in rows of TabsPerRow, captions with
// access keys, Tab read and set with Click(PreviousTab), and one page per tab
// whose controls show only while its tab is current.

#include "platform/forms/control.h"

#include <QWidget>
#include <vector>

namespace platform::forms {

class TabControl : public QWidget, public Control {
public:
    TabControl(QWidget* parent, const QString& name, int tabs, int tabsPerRow);

    int Tabs() const { return int(pages_.size()); }
    int Rows() const;
    int Tab() const { return current_; }
    // Makes the tab current; a change raises Click with the previous tab.
    void setTab(int tab);
    QString TabCaption(int tab) const;
    void setTabCaption(int tab, const QString& caption);

    // The page of a tab: controls placed on it show only while it is current.
    QWidget* page(int tab) const;
    // The tab's rectangle in the control, in pixels.
    QRect tabRect(int tab) const;
    // The tab at a point, or -1.
    int tabAt(const QPoint& p) const;

    std::function<void(int PreviousTab)> Click;

    // Where the pages begin within the control, in pixels: below the rows of tabs.
    QPoint pageOrigin() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool event(QEvent* e) override;

private:
    void layoutPages();
    void updateShortcuts();
    int barHeight() const;
    void raise(int tab);

    struct TabInfo {
        QWidget* page = nullptr;
        QString caption;
        bool enabled = true;
        int shortcut = 0;
    };
    std::vector<TabInfo> pages_;
    int perRow_;
    int current_ = 0;
    int tabHeightPx_;
};

// Places w, a control on one of the tab control's pages, at a place given in
// twips within the tab control itself (tab rows included), as the windows'
// tables give it.
void placeOnTab(QWidget* w, const TabControl& tabs, int left, int top, int width, int height);

}  // namespace platform::forms
