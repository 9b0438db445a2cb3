#include "platform/forms/form_style.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <qdrawutil.h>
#include <QWidget>
#include <QStyleOptionGroupBox>

namespace platform::forms {

namespace {
constexpr int kCaptionIndent = 8;  // pixels from the frame's left edge to its caption
constexpr int kCaptionGap = 2;     // the border line stops this far from the caption

const QStyleOptionGroupBox* plainFrame(QStyle::ComplexControl cc, const QStyleOptionComplex* opt)
{
    if (cc != QStyle::CC_GroupBox)
        return nullptr;
    const auto* gb = qstyleoption_cast<const QStyleOptionGroupBox*>(opt);
    if (!gb || (gb->subControls & QStyle::SC_GroupBoxCheckBox))
        return nullptr;
    return gb;
}

// A text box or text view that takes no typing now (read-only, or a box
// disabled) on the white of a box to type in.
bool readOnlyLook(const QWidget* w, const QColor& background)
{
    bool typing = true;
    if (const auto* line = qobject_cast<const QLineEdit*>(w))
        typing = !line->isReadOnly() && line->isEnabled();
    else if (const auto* text = qobject_cast<const QTextEdit*>(w))
        typing = !text->isReadOnly();
    else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        typing = !plain->isReadOnly();
    return !typing && background == QApplication::palette().color(QPalette::Active, QPalette::Base);
}

QString shownCaption(const QString& text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}
}  // namespace

QRect FormStyle::subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                                 const QWidget* w) const
{
    const QStyleOptionGroupBox* gb = plainFrame(cc, opt);
    if (!gb)
        return QProxyStyle::subControlRect(cc, opt, sc, w);
    const QRect r = gb->rect;
    const int captionHeight = gb->text.isEmpty() ? 0 : gb->fontMetrics.height();
    switch (sc) {
    case SC_GroupBoxFrame: return r.adjusted(0, captionHeight / 2, 0, 0);
    case SC_GroupBoxLabel: {
        if (gb->text.isEmpty())
            return QRect();
        // A long caption runs on to the border's corner, as a Windows frame's does.
        const int width = qMin(gb->fontMetrics.horizontalAdvance(shownCaption(gb->text)) + 1,
                               r.width() - kCaptionIndent - kCaptionGap);
        int x = r.left() + kCaptionIndent;
        if (gb->textAlignment & Qt::AlignHCenter)
            x = r.left() + (r.width() - width) / 2;
        else if (gb->textAlignment & Qt::AlignRight)
            x = r.right() - kCaptionIndent - width;
        return QRect(x, r.top(), qMax(width, 0), captionHeight);
    }
    case SC_GroupBoxContents: return r.adjusted(2, qMax(captionHeight, 2), -2, -2);
    default: return QProxyStyle::subControlRect(cc, opt, sc, w);
    }
}

void FormStyle::drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                                    const QWidget* w) const
{
    const QStyleOptionGroupBox* gb = plainFrame(cc, opt);
    if (!gb) {
        QProxyStyle::drawComplexControl(cc, opt, p, w);
        return;
    }
    // The border first, broken where the caption sits; then the caption.
    QStyleOptionGroupBox border(*gb);
    border.subControls = gb->subControls & ~SC_GroupBoxLabel;
    const QRect caption = subControlRect(cc, opt, SC_GroupBoxLabel, w);
    p->save();
    QRegion clip(gb->rect);
    if (!caption.isEmpty())
        clip -= caption.adjusted(-kCaptionGap, 0, kCaptionGap, 0);
    p->setClipRegion(clip, p->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    QProxyStyle::drawComplexControl(cc, &border, p, w);
    p->restore();
    if (caption.isEmpty())
        return;
    // In the frame's own font (some styles make captions bold).
    p->save();
    p->setFont(w ? w->font() : p->font());
    const bool enabled = gb->state & State_Enabled;
    QPalette::ColorRole role = QPalette::WindowText;
    if (gb->textColor.isValid() && enabled) {
        p->setPen(gb->textColor);
        role = QPalette::NoRole;
    }
    const int hide = styleHint(SH_UnderlineShortcut, opt, w) ? 0 : int(Qt::TextHideMnemonic);
    drawItemText(p, caption, Qt::TextShowMnemonic | Qt::AlignLeft | Qt::AlignVCenter | hide, gb->palette, enabled,
                 gb->text, role);
    p->restore();
}

void FormStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* opt, QPainter* p, const QWidget* w) const
{
    // A frame's border is Windows' etched line round the whole rectangle given
    // (some styles draw their panel below the caption instead).
    if (element == PE_FrameGroupBox) {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(opt);
        if (!frame || !(frame->features & QStyleOptionFrame::Flat)) {
            qDrawShadeRect(p, opt->rect, opt->palette, true, 1, 0, nullptr);
            return;
        }
    }
    // A text box that takes no typing, on a box's white, in the desktop's
    // read-only colours (the window's behind its text), so that it does not
    // read as a box to type in.
    if (element == PE_PanelLineEdit && readOnlyLook(w, opt->palette.base().color())) {
        QStyleOptionFrame look;
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(opt))
            look = *frame;
        else
            look.QStyleOption::operator=(*opt);
        look.palette.setBrush(QPalette::Base, opt->palette.window());
        QProxyStyle::drawPrimitive(element, &look, p, w);
        return;
    }
    QProxyStyle::drawPrimitive(element, opt, p, w);
}

void FormStyle::polish(QWidget* w)
{
    QProxyStyle::polish(w);
    // A read-only text view likewise (its page is its viewport's background).
    if (auto* view = qobject_cast<QAbstractScrollArea*>(w);
        view && readOnlyLook(w, w->palette().color(QPalette::Active, QPalette::Base)))
        view->viewport()->setBackgroundRole(QPalette::Window);
}

int FormStyle::pixelMetric(PixelMetric metric, const QStyleOption* opt, const QWidget* w) const
{
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight: return 13;
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing: return 4;
    case PM_FocusFrameHMargin:
        // A grid cell's text stands 2 px in from the cell's edges, as in the
        // grids the windows' column widths were made for (a bold "1020" in
        // 495 twips).
        if (qobject_cast<const QAbstractItemView*>(w))
            return 1;
        return QProxyStyle::pixelMetric(metric, opt, w);
    default: return QProxyStyle::pixelMetric(metric, opt, w);
    }
}

void installFormStyle()
{
    static bool done = false;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (done || !app)
        return;
    done = true;
    QApplication::setStyle(new FormStyle(QApplication::style()->name()));
}

}  // namespace platform::forms
