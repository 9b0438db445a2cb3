#pragma once
// The forms' style: the application's style with frames, check boxes and
// option buttons measured as Windows measures them. A frame's border line
// runs at half its caption's height from its top, the caption on the line 8
// pixels in, so controls placed from the frame's top-left (where their twips
// start) lie inside the border; a check box's or option button's mark is 13
// pixels with its caption 4 pixels beside it. A text box or view that takes
// no typing (read-only, or a disabled box) on a box's white shows the
// desktop's read-only colours.

#include <QProxyStyle>

namespace platform::forms {

class FormStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                         const QWidget* w = nullptr) const override;
    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                            const QWidget* w = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* opt = nullptr, const QWidget* w = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* opt, QPainter* p,
                       const QWidget* w = nullptr) const override;
    void polish(QWidget* w) override;
    using QProxyStyle::polish;
};

// Puts the forms' style on the application (once; the forms do it).
void installFormStyle();

}  // namespace platform::forms
