/*
 * Checks the layout of a window on display: controls that leave their container, cover a frame's
 * caption or overlap, and texts too long for their place. check() compares the window with the
 * screen and starts walk() at the client area; walk() calls itself for frames, tab pages and plain
 * containers and passes the controls it finds to caption(). Problems gather as text in offences_,
 * each headed by window_, which check() sets first. If the environment names a folder, dump()
 * writes a description and pictures there; it must run before the walk, because it sets the
 * dumpName_ that shoot() builds file names from.
 */
#include "window_check.h"

#include "platform/forms/events.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/form.h"
#include "platform/forms/tab_control.h"

#include "platform/forms/controls.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionGroupBox>

using namespace platform::forms;

namespace {

// Gives a caption as it looks on screen: an "&" is dropped and the character after it is kept
// whatever it is, so "&Save" gives "Save" and "A && B" gives "A & B". An "&" at the very end
// stays.
QString shown(const QString& caption)
{
    QString out;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        out += caption[i];
    }
    return out;
}

// A caption of several lines needs the width of its longest line, not of the whole text. An empty
// text gives 0.
int widest(const QFontMetrics& fm, const QString& text)
{
    int w = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        w = qMax(w, fm.horizontalAdvance(line));
    return w;
}

// Containers whose children are controls placed by the window; the children
// of other widgets (a combo box's, a grid's) are their own parts.
bool placesControls(QWidget* w)
{
    if (qobject_cast<QGroupBox*>(w) || dynamic_cast<TabControl*>(w))
        return true;
    if (qobject_cast<QAbstractScrollArea*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w) ||
        qobject_cast<QLabel*>(w))
        return false;
    // The exact class name is compared because a cast to QWidget would accept any widget. A
    // subclass that reports a name of its own is therefore not searched.
    const QString cls = QString::fromLatin1(w->metaObject()->className());
    return cls == QLatin1String("QWidget") || cls == QLatin1String("QFrame");
}

// The area of a frame its controls must lie in: inside the border line.
QRect frameInside(QGroupBox* g)
{
    // The style works out the frame from this option, so title and alignment must match the real
    // group box or the rectangle would belong to a different one.
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.lineWidth = 1;
    // The label is asked for only when there is a title, since a style may lower the top of the
    // frame to make room for it.
    opt.subControls = QStyle::SC_GroupBoxFrame | (g->title().isEmpty() ? QStyle::SC_None : QStyle::SC_GroupBoxLabel);
    opt.textAlignment = g->alignment();
    const QRect frame = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxFrame, g);
    // A flat frame has its whole area to give. Otherwise one pixel goes on each side for the line:
    // a frame of 100 x 50 at 0,0 leaves 98 x 48 at 1,1.
    return g->isFlat() ? g->rect() : frame.adjusted(1, 1, -1, -1);
}

QRect frameCaption(QGroupBox* g)
{
    // An empty rectangle intersects nothing, so walk() never reports a covered caption for a frame
    // without a title.
    if (g->title().isEmpty())
        return QRect();
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    opt.textAlignment = g->alignment();
    return g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
}

}  // namespace

// A control without an object name is described by its class and its text, such as QPushButton
// "Save", so that it can still be found in the window.
QString WindowCheck::name(QWidget* control) const
{
    QString n = control->objectName();
    if (n.isEmpty()) {
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(control))
            text = b->text();
        else if (auto* l = qobject_cast<QLabel*>(control))
            text = l->text();
        else if (auto* g = qobject_cast<QGroupBox*>(control))
            text = g->title();
        n = QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(control->metaObject()->className()), shown(text));
    }
    return n;
}

// A null control stands for the window itself.
void WindowCheck::offend(QWidget* control, const QString& problem)
{
    offences_ << QStringLiteral("%1 / %2: %3").arg(window_, control ? name(control) : QStringLiteral("(window)"),
                                                   problem);
}

void WindowCheck::check(Form& form)
{
    window_ = form.objectName();
    // Lets waiting show and layout events take effect, so that the positions measured below are
    // the final ones.
    doEvents();
    if (QScreen* s = form.screen()) {
        // The available area leaves out task bars and the like, and frameGeometry() includes the
        // window's title bar. Only the sizes are compared, so a window placed partly off the
        // screen is not reported here.
        const QRect screen = s->availableGeometry();
        if (form.frameGeometry().width() > screen.width() || form.frameGeometry().height() > screen.height())
            offend(nullptr, QStringLiteral("%1 x %2 is larger than the screen (%3 x %4)")
                                .arg(form.frameGeometry().width())
                                .arg(form.frameGeometry().height())
                                .arg(screen.width())
                                .arg(screen.height()));
    }
    if (!dumpFolder().isEmpty())
        dump(form);
    walk(form.clientArea(), form.clientArea()->rect(), QStringLiteral("the window"));
}

QString WindowCheck::dumpFolder()
{
    // A variable that is not set gives an empty string, which callers take to mean that no dump is
    // wanted.
    return qEnvironmentVariable("ORV_WINDOW_DUMP");
}

namespace {

QString colour(const QColor& c)
{
    return c.name();
}

QString describe(QWidget* form, QWidget* w)
{
    // Given relative to the form and not to the parent, so a control inside nested frames is
    // described by its place in the window.
    const QRect g(w->mapTo(form, QPoint(0, 0)), w->size());
    QString text;
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        text = b->text() + (b->isCheckable() ? (b->isChecked() ? QStringLiteral(" [x]") : QStringLiteral(" [ ]")) : QString());
    else if (auto* l = qobject_cast<QLabel*>(w))
        text = l->text() + QStringLiteral(" align=%1 wrap=%2").arg(int(l->alignment())).arg(l->wordWrap());
    else if (auto* g2 = qobject_cast<QGroupBox*>(w))
        text = g2->title();
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        text = e->text() + QStringLiteral(" align=%1 echo=%2 ro=%3").arg(int(e->alignment())).arg(int(e->echoMode())).arg(e->isReadOnly());
    else if (auto* cb = qobject_cast<QComboBox*>(w)) {
        QStringList items;
        for (int i = 0; i < cb->count(); ++i)
            items << cb->itemText(i);
        // The entries and then the current index, as in "One|Two @1"; -1 means that none is
        // chosen.
        text = items.join(QLatin1Char('|')) + QStringLiteral(" @%1").arg(cb->currentIndex());
    } else if (auto* tabs = dynamic_cast<TabControl*>(w)) {
        QStringList captions;
        for (int t = 0; t < tabs->Tabs(); ++t)
            captions << tabs->TabCaption(t);
        text = captions.join(QLatin1Char('|')) + QStringLiteral(" rows=%1").arg(tabs->Rows());
    }
    const QFont f = w->font();
    const QPalette p = w->palette();
    QString extra;
    if (Control* c = controlOf(w))
        extra = QStringLiteral(" tag=\"%1\" index=%2 validates=%3").arg(c->Tag).arg(c->Index).arg(c->CausesValidation);
    if (auto* b = dynamic_cast<CommandButton*>(w))
        extra += QStringLiteral(" default=%1 cancel=%2").arg(b->Default()).arg(b->Cancel());
    // isVisibleTo() tells whether the control would show if the form did, so the line does not
    // depend on the form being on screen.
    return QStringLiteral("%1 %2 (%3,%4 %5x%6) shown=%7 enabled=%8 dir=%9 text=\"%10\" tip=\"%11\" font=%12/%13/%14/%15 "
                          "colours=%16/%17/%18/%19%20")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
        .arg(g.x())
        .arg(g.y())
        .arg(g.width())
        .arg(g.height())
        .arg(w->isVisibleTo(form))
        .arg(w->isEnabled())
        .arg(int(w->layoutDirection()))
        .arg(text, w->toolTip(), f.family())
        .arg(f.pointSizeF())
        .arg(f.bold())
        .arg(f.italic())
        .arg(colour(p.color(QPalette::WindowText)), colour(p.color(QPalette::Window)), colour(p.color(QPalette::Text)),
             colour(p.color(QPalette::Base)), extra);
}

// The controls of a window: its client area's widgets, not the parts of a
// control (a combo box's list, a grid's viewport).
void controlsOf(QWidget* container, QList<QWidget*>& out)
{
    for (QObject* o : container->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Menus and dialogs may be children too but are windows of their own, and names starting
        // with "qt_" belong to Qt's internal parts.
        if (!w || w->isWindow() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // Hidden controls are listed as well, unlike in walk(); describe() records whether they
        // are shown.
        out << w;
        if (placesControls(w))
            controlsOf(w, out);
    }
}

}  // namespace

void WindowCheck::dump(Form& form)
{
    const QDir folder(dumpFolder());
    folder.mkpath(QStringLiteral("."));
    QString base = form.objectName();
    // Looks for a free name so that a window dumped twice keeps both files: first the plain name,
    // then the name with "-2", "-3" and so on.
    for (int n = 2; QFile::exists(folder.filePath(base + QStringLiteral(".txt"))); ++n)
        base = form.objectName() + QStringLiteral("-%1").arg(n);
    dumpName_ = base;
    QList<QWidget*> controls;
    controlsOf(form.clientArea(), controls);
    QStringList lines;
    for (QWidget* w : controls)
        lines << describe(&form, w);
    // Creation order may change; what is shown may not.
    lines.sort();
    // Added after the sort so that it stays on top. The focus chain follows after the sort too,
    // because there the order is what matters.
    lines.prepend(QStringLiteral("window \"%1\" client %2x%3").arg(form.Caption()).arg(form.clientArea()->width()).arg(form.clientArea()->height()));
    lines << QStringLiteral("focus chain:");
    QWidget* w = &form;
    // The chain is a ring that leads back to the form, where the loop ends; the limit of 400 steps
    // keeps it finite in any case.
    for (int i = 0; i < 400; ++i) {
        w = w->nextInFocusChain();
        if (w == &form)
            break;
        // Lists the widgets that the Tab key can stop at. A member of a control array has its
        // index added to its name, as in "(2)".
        if (w->focusPolicy() & Qt::TabFocus && !w->objectName().startsWith(QLatin1String("qt_")))
            lines << QStringLiteral("  ") + (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName()) +
                    (controlOf(w) && controlOf(w)->Index >= 0 ? QStringLiteral("(%1)").arg(controlOf(w)->Index) : QString());
    }
    QFile out(folder.filePath(base + QStringLiteral(".txt")));
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    shoot(form, QStringLiteral("window"));
}

void WindowCheck::shoot(Form& form, const QString& what)
{
    QString file = dumpName_ + QLatin1Char('-') + what;
    // Object names and captions may hold characters that do not suit a file name; each of them
    // becomes an underscore.
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    form.grab().save(QDir(dumpFolder()).filePath(file + QStringLiteral(".png")));
}

void WindowCheck::walk(QWidget* container, const QRect& inner, const QString& where)
{
    QList<QWidget*> controls;
    for (QObject* o : container->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Hidden controls take no space on screen, so they can neither overlap nor be cut. This
        // also leaves out the controls of tab pages that are not in front, which are measured when
        // their page's turn comes.
        if (!w || w->isWindow() || !w->isVisible() || qobject_cast<QMenuBar*>(w) ||
            w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        controls << w;
    }
    const QRect captionRect = qobject_cast<QGroupBox*>(container) ? frameCaption(static_cast<QGroupBox*>(container))
                                                               : QRect();
    for (QWidget* c : controls) {
        const QRect g = c->geometry();
        // A control that lies outside is reported for that alone; the caption is tested only for
        // those that lie inside.
        if (!inner.contains(g))
            offend(c, QStringLiteral("(%1,%2 %3x%4) lies outside %5 (%6,%7 %8x%9)")
                          .arg(g.x())
                          .arg(g.y())
                          .arg(g.width())
                          .arg(g.height())
                          .arg(where)
                          .arg(inner.x())
                          .arg(inner.y())
                          .arg(inner.width())
                          .arg(inner.height()));
        else if (captionRect.intersects(g))
            offend(c, QStringLiteral("covers the caption of %1").arg(where));
        caption(c);
    }
    for (int i = 0; i < controls.size(); ++i) {
        // Starting at i + 1 tests each pair once and no control against itself.
        for (int j = i + 1; j < controls.size(); ++j) {
            const QRect both = controls[i]->geometry() & controls[j]->geometry();
            // An overlap one pixel wide or high is let through, so neighbours may share a border
            // line: 100 px at x = 0 and a control at x = 99 have just one column in common.
            if (both.width() < 2 || both.height() < 2)
                continue;
            const QString a = controls[i]->objectName(), b = controls[j]->objectName();
            // Allowed pairs are kept as two names joined by "+". Both orders are tried because the
            // order here follows the child list.
            if (byDesign_.contains(a + QLatin1Char('+') + b) || byDesign_.contains(b + QLatin1Char('+') + a))
                continue;
            offend(controls[i], QStringLiteral("overlaps %1").arg(name(controls[j])));
        }
    }
    for (QWidget* c : controls) {
        if (auto* tabs = dynamic_cast<TabControl*>(c)) {
            // Remembered because the loop brings every page to the front; the window must be left
            // showing the page it had.
            const int current = tabs->Tab();
            for (int t = 0; t < tabs->Tabs(); ++t) {
                // The page has to be in front, as walk() passes over controls that are not
                // visible.
                tabs->setTab(t);
                doEvents();
                QWidget* page = tabs->page(t);
                if (!dumpFolder().isEmpty() && !dumpName_.isEmpty())
                    shoot(*static_cast<Form*>(formOf(tabs)), tabs->objectName() + QString::number(t));
                walk(page, page->rect(), QStringLiteral("tab page \"%1\"").arg(shown(tabs->TabCaption(t))));
            }
            tabs->setTab(current);
            doEvents();
        } else if (auto* g = qobject_cast<QGroupBox*>(c)) {
            // Measured against the inside of the border, so a control that touches the frame's
            // line is reported.
            walk(g, frameInside(g), QStringLiteral("frame \"%1\"").arg(shown(g->title())));
        } else if (placesControls(c)) {
            walk(c, c->rect(), name(c));
        }
    }
}

void WindowCheck::caption(QWidget* c)
{
    const QFontMetrics fm = c->fontMetrics();
    auto cut = [&](const QString& text, int need, int room) {
        offend(c, QStringLiteral("caption \"%1\" is cut (%2 px needed, %3 px there)").arg(text).arg(need).arg(room));
    };
    if (auto* l = qobject_cast<QLabel*>(c)) {
        // A label with an access key shows its "&" as the key's underline.
        const QString text = l->buddy() ? shown(l->text()) : l->text();
        // Rich text and pictures cannot be measured as plain text with the font, so such labels
        // are left out.
        if (text.isEmpty() || l->textFormat() == Qt::RichText || !l->pixmap().isNull())
            return;
        const QRect room = l->contentsRect();
        const int margin = 2 * l->margin();
        if (!l->wordWrap()) {
            const int need = widest(fm, text) + margin;
            if (need > room.width())
                cut(text, need, room.width());
            return;
        }
        // Wrapping breaks lines only between words, so a single word wider than the label is cut
        // however high the label is. The first such word is reported and the height is then not
        // tested.
        for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
            if (fm.horizontalAdvance(word) + margin > room.width()) {
                cut(text, fm.horizontalAdvance(word) + margin, room.width());
                return;
            }
        }
        const int height = l->heightForWidth(l->width());
        // One pixel too much is accepted: a label 30 px high may need 31 px, but not 32.
        if (height > l->height() + 1)
            offend(c, QStringLiteral("caption \"%1\" needs %2 px of height, %3 px there")
                          .arg(text)
                          .arg(height)
                          .arg(l->height()));
        return;
    }
    if (auto* b = qobject_cast<QAbstractButton*>(c)) {
        const QString text = shown(b->text());
        if (text.isEmpty())
            return;
        // The text's width alone; the indicator and its gap, or the button's edges, are added
        // below according to the kind of button.
        int need = widest(fm, text);
        if (qobject_cast<QCheckBox*>(b))
            need += b->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) +
                b->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
        else if (qobject_cast<QRadioButton*>(b))
            need += b->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b) +
                b->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b);
        else
            need += 4;  // the button's edges
        if (need > b->width())
            cut(text, need, b->width());
        return;
    }
    if (auto* g = qobject_cast<QGroupBox*>(c)) {
        const QString text = shown(g->title());
        // A title 50 px wide therefore needs a frame of at least 61 px.
        const int need = fm.horizontalAdvance(text) + 11;  // 8 px in, the text, 2 px to the border's corner
        if (!text.isEmpty() && need > g->width())
            cut(text, need, g->width());
        return;
    }
    if (auto* tabs = dynamic_cast<TabControl*>(c)) {
        // Every tab's caption is measured here, whichever page is in front, as the tabs themselves
        // do not depend on the current page.
        for (int t = 0; t < tabs->Tabs(); ++t) {
            const QString text = shown(tabs->TabCaption(t));
            const int need = fm.horizontalAdvance(text) + 4;
            if (need > tabs->tabRect(t).width())
                cut(text, need, tabs->tabRect(t).width());
        }
        return;
    }
    if (auto* grid = dynamic_cast<FlexGrid*>(c)) {
        QHeaderView* h = grid->horizontalHeader();
        // A grid without visible headings is left here, so its cells are not measured either.
        if (!h->isVisible())
            return;
        const QFontMetrics hfm = h->fontMetrics();
        for (int col = 0; col < grid->model()->columnCount(); ++col) {
            // A column that is hidden or has no width shows no text, so nothing in it can be cut.
            if (h->isSectionHidden(col) || h->sectionSize(col) <= 0)
                continue;
            const QString text = grid->model()->headerData(col, Qt::Horizontal).toString();
            const int need = widest(hfm, text) + 4;
            if (!text.isEmpty() && need > h->sectionSize(col))
                offend(c, QStringLiteral("heading \"%1\" is cut (%2 px needed, %3 px there)")
                              .arg(text)
                              .arg(need)
                              .arg(h->sectionSize(col)));
        }
        // The cells of the rows shown, each in its own font (a bold row's
        // wider), inside the margins the item view draws its text within.
        const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
        QFont bold = grid->font();
        bold.setBold(true);
        // Looks at no more than 41 rows from the top one, which keeps long grids quick: with row 1
        // on top, rows 1 to 41, or fewer when the grid ends earlier.
        const int last = qMin(grid->Rows() - 1, grid->TopRow() + 40);
        // Row 0 holds the headings tested above, so the cells start at row 1 at the earliest.
        for (int row = qMax(1, grid->TopRow()); row <= last; ++row) {
            for (int col = 0; col < grid->model()->columnCount(); ++col) {
                if (h->isSectionHidden(col) || h->sectionSize(col) <= 0)
                    continue;
                const QString text = grid->TextMatrix(row, col);
                const QFontMetrics cfm(grid->CellFontBold(row, col) ? bold : grid->font());
                const int need = widest(cfm, text) + margin;
                if (!text.isEmpty() && need > grid->columnWidth(col))
                    offend(c, QStringLiteral("cell \"%1\" (row %2) is cut (%3 px needed, %4 px there)")
                                  .arg(text)
                                  .arg(row)
                                  .arg(need)
                                  .arg(grid->columnWidth(col)));
            }
        }
    }
}
