/*
 * Draws rows of tabs above a set of page widgets that share one rectangle, and shows the page of
 * the current tab. The constructor makes the pages as children of the control; pages_, indexed by
 * tab number, holds each page with its caption, enabled flag and shortcut id. Mouse, arrow keys,
 * Ctrl+Tab and access keys find an enabled tab and end in setTab(), which switches the visible
 * page and raises Click. Painting and hit testing both take their geometry from tabRect(), so what
 * is drawn and what reacts to the mouse agree.
 */
#include "platform/forms/tab_control.h"

#include "platform/errors.h"
#include "platform/forms/event_faults.h"
#include "platform/forms/menus.h"
#include "platform/forms/vb.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <QStyleOption>

namespace platform::forms {

TabControl::TabControl(QWidget* parent, const QString& name, int tabs, int tabsPerRow)
    : QWidget(parent), perRow_(qMax(1, tabsPerRow)), tabHeightPx_(twipsToPixels(300))
{
    setObjectName(name);
    setFocusPolicy(Qt::StrongFocus);
    // At least one tab is made even for a count of 0 or less, so current_ = 0 is a valid index
    // from the start.
    for (int i = 0; i < qMax(1, tabs); ++i) {
        TabInfo t;
        t.page = new QWidget(this);
        t.page->setObjectName(QStringLiteral("%1Page%2").arg(name).arg(i));
        t.caption = QStringLiteral("Tab %1").arg(i);
        t.page->setVisible(i == 0);
        pages_.push_back(t);
    }
    layoutPages();
}

int TabControl::Rows() const
{
    // Division rounded up, so a part-filled last row counts: 7 tabs at 3 per row give (7 + 2) / 3
    // = 3 rows.
    return (Tabs() + perRow_ - 1) / perRow_;
}

int TabControl::barHeight() const
{
    return Rows() * tabHeightPx_;
}

void TabControl::raise(int tab)
{
    if (tab < 0 || tab >= Tabs())
        platform::raise(380, {}, objectName());
}

// Raises error 380 for an index out of range. Setting the tab that is already current does nothing
// and raises no Click. The enabled flag is not looked at here: the mouse and key handlers check it
// before they call.
void TabControl::setTab(int tab)
{
    raise(tab);
    if (tab == current_)
        return;
    const int previous = current_;
    // Set before Click runs, so a handler that reads Tab() gets the new tab and finds the old one
    // in its argument.
    current_ = tab;
    for (int i = 0; i < Tabs(); ++i)
        pages_[size_t(i)].page->setVisible(i == current_);
    update();
    if (Click)
        runEvent([&] { Click(previous); });
}

QString TabControl::TabCaption(int tab) const
{
    const_cast<TabControl*>(this)->raise(tab);
    return pages_[size_t(tab)].caption;
}

void TabControl::setTabCaption(int tab, const QString& caption)
{
    raise(tab);
    pages_[size_t(tab)].caption = caption;
    updateShortcuts();
    update();
}

QWidget* TabControl::page(int tab) const
{
    const_cast<TabControl*>(this)->raise(tab);
    return pages_[size_t(tab)].page;
}

QRect TabControl::tabRect(int tab) const
{
    // Rows stay where they are: row 0 on top, each tab a fixed share of the width.
    const int row = tab / perRow_, col = tab % perRow_;
    // Both edges come from the same formula, so neighbours meet without a gap when the width does
    // not divide evenly: 100 pixels at 3 per row give 0-33, 33-66 and 66-100.
    const int x0 = col * width() / perRow_, x1 = (col + 1) * width() / perRow_;
    return QRect(x0, row * tabHeightPx_, x1 - x0, tabHeightPx_);
}

int TabControl::tabAt(const QPoint& p) const
{
    for (int i = 0; i < Tabs(); ++i) {
        if (tabRect(i).contains(p))
            return i;
    }
    return -1;
}

QPoint TabControl::pageOrigin() const
{
    return {2, barHeight() + 2};
}

void placeOnTab(QWidget* w, const TabControl& tabs, int left, int top, int width, int height)
{
    // The page starts at pageOrigin(), so that offset is taken off. With one row of 20 pixels the
    // origin is (2, 22), or 30 and 330 twips: left 480, top 600 becomes 450, 270 on the page.
    const QPoint origin = tabs.pageOrigin();
    placeTwips(w, left - pixelsToTwips(origin.x()), top - pixelsToTwips(origin.y()), width, height);
}

void TabControl::layoutPages()
{
    const QRect r(pageOrigin(), QSize(qMax(0, width() - 4), qMax(0, height() - barHeight() - 4)));
    for (TabInfo& t : pages_)
        t.page->setGeometry(r);
}

void TabControl::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutPages();
}

void TabControl::updateShortcuts()
{
    // All grabs are renewed whichever caption changed. An id of 0 marks a tab whose caption has no
    // access key.
    for (TabInfo& t : pages_) {
        if (t.shortcut)
            releaseShortcut(t.shortcut);
        t.shortcut = 0;
        const QKeySequence key = QKeySequence::mnemonic(t.caption);
        if (!key.isEmpty())
            t.shortcut = grabShortcut(key);
    }
}

bool TabControl::event(QEvent* e)
{
    if (e->type() == QEvent::Shortcut) {
        auto* s = static_cast<QShortcutEvent*>(e);
        for (int i = 0; i < Tabs(); ++i) {
            if (pages_[size_t(i)].shortcut == s->shortcutId() && pages_[size_t(i)].enabled && isEnabled()) {
                setFocus(Qt::ShortcutFocusReason);
                // The focus may not arrive, for instance when a handler of the control being left
                // takes it back. The tab then stays, but the key still counts as handled.
                if (hasFocus())
                    setTab(i);
                return true;
            }
        }
    }
    return QWidget::event(e);
}

void TabControl::mousePressEvent(QMouseEvent* e)
{
    const int t = tabAt(e->position().toPoint());
    if (t >= 0 && pages_[size_t(t)].enabled && e->button() == Qt::LeftButton)
        setTab(t);
    QWidget::mousePressEvent(e);
}

void TabControl::keyPressEvent(QKeyEvent* e)
{
    const bool ctrlTab =
        (e->modifiers() & Qt::ControlModifier) && (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab);
    int step = 0;
    if (e->key() == Qt::Key_Right || e->key() == Qt::Key_Down ||
        (ctrlTab && !(e->modifiers() & Qt::ShiftModifier) && e->key() == Qt::Key_Tab))
        step = 1;
    else if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Up ||
             (ctrlTab && ((e->modifiers() & Qt::ShiftModifier) || e->key() == Qt::Key_Backtab)))
        step = -1;
    if (!step) {
        QWidget::keyPressEvent(e);
        return;
    }
    for (int i = 1; i < Tabs(); ++i) {
        // The remainder of a negative number is negative in C++, hence the second one: from tab 0
        // of 4, a step of -1 gives (-1 + 4) % 4 = 3. Disabled tabs are passed over; with no other
        // enabled tab nothing changes.
        const int t = ((current_ + step * i) % Tabs() + Tabs()) % Tabs();
        if (pages_[size_t(t)].enabled) {
            setTab(t);
            break;
        }
    }
}

void TabControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Window));
    const QRect body(0, barHeight(), width() - 1, height() - barHeight() - 1);
    p.setPen(pal.color(QPalette::Dark));
    p.drawRect(body);
    for (int i = 0; i < Tabs(); ++i) {
        QRect r = tabRect(i).adjusted(0, 0, -1, 0);
        const bool cur = i == current_;
        p.fillRect(r, cur ? pal.color(QPalette::Window) : pal.color(QPalette::Button));
        p.setPen(pal.color(QPalette::Dark));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.drawLine(r.topRight(), r.bottomRight());
        if (!cur)
            p.drawLine(r.bottomLeft(), r.bottomRight());
        const TabInfo& t = pages_[size_t(i)];
        p.setPen(t.enabled && isEnabled() ? pal.color(QPalette::ButtonText)
                                          : pal.color(QPalette::Disabled, QPalette::ButtonText));
        QFont f = font();
        f.setBold(cur);
        p.setFont(f);
        p.drawText(r, Qt::AlignCenter | Qt::TextShowMnemonic, t.caption);
        if (cur && hasFocus()) {
            QStyleOptionFocusRect o;
            o.initFrom(this);
            o.rect = r.adjusted(3, 3, -3, -3);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
        }
    }
}

}  // namespace platform::forms
