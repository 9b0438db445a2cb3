/*
 * Converts between VB colour values and QColor, and keeps the mouse pointer as a plain value that
 * is mapped onto Qt's stack of override cursors.
 */
#include "platform/forms/vb.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>

namespace platform::forms {

namespace {
int g_pointer = vbDefault;

QColor systemColor(int index)
{
    // Without a GUI application there is no application palette to ask, so a default one is used.
    const QPalette pal = QGuiApplication::instance() ? QGuiApplication::palette() : QPalette();
    switch (index) {
    case 1: return QColor(0x00, 0x80, 0x80);  // vbDesktop: no palette role, the classic desktop teal
    case 5: return pal.color(QPalette::Base);                       // vbWindowBackground
    case 8: return pal.color(QPalette::Text);                       // vbWindowText
    case 13: return pal.color(QPalette::Highlight);                 // vbHighlight
    case 14: return pal.color(QPalette::HighlightedText);           // vbHighlightText
    case 15: return pal.color(QPalette::Button);                    // vbButtonFace
    case 18: return pal.color(QPalette::ButtonText);                // vbButtonText
    case 17: return pal.color(QPalette::Disabled, QPalette::Text);  // vbGrayText
    default: return pal.color(QPalette::Window);
    }
}
}  // namespace

QColor vbColor(long value)
{
    // A long may have 64 bits and arrive sign-extended; the mask brings it back to 32. &H8000000F
    // then has its high bit set and gives index 15, the button colour.
    const unsigned long v = static_cast<unsigned long>(value) & 0xFFFFFFFFul;
    if (v & 0x80000000ul)
        return systemColor(int(v & 0xFF));
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

long vbColorValue(const QColor& c)
{
    return long(c.red()) | (long(c.green()) << 8) | (long(c.blue()) << 16);
}

int mousePointer()
{
    return g_pointer;
}

void setMousePointer(int pointer)
{
    if (pointer == g_pointer)
        return;
    // The old override is popped before a new one is pushed, so this function keeps at most one on
    // Qt's stack and vbDefault leaves none.
    const bool wasOverride = g_pointer != vbDefault;
    g_pointer = pointer;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (wasOverride)
        QApplication::restoreOverrideCursor();
    if (pointer == vbHourglass)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (pointer != vbDefault)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
}

}  // namespace platform::forms
