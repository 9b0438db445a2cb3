#pragma once
// The message box and input box MsgBox and InputBox show, built but not yet
// shown: a long prompt wraps as Windows wraps it and the box stays on the
// screen.

#include "platform/forms/msgbox.h"

#include <QDialog>
#include <memory>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace platform::forms {

// The widest a prompt line runs before it wraps, as Windows wraps a message
// box: about two thirds of the screen's available width.
int promptWrapWidth();

// The message box MsgBox shows, built but not yet shown: the icon, the
// prompt and the buttons in a row below, the box as large as they need. A
// prompt taller than the screen has room for, or with a word wider than the
// screen, scrolls inside the box, wrapped inside such a word. Its buttons and
// the result each gives.
struct MessageBoxWindow {
    std::unique_ptr<QDialog> box;
    QLabel* prompt = nullptr;  // the prompt, when the box holds it whole
    QPlainTextEdit* scrolled = nullptr;  // else the prompt, scrolling inside the box
    std::vector<std::pair<QPushButton*, int>> buttons;
    int closeResult = vbOK;
};
MessageBoxWindow buildMessageBox(const QString& prompt, int buttons, const QString& caption);

// The input box InputBox shows: the prompt wrapped at promptWrapWidth() on the
// left, OK (default) and Cancel on the right, the text below; never wider or
// higher than the screen.
class InputBoxWindow : public QDialog {
public:
    InputBoxWindow(const QString& prompt, const QString& caption, const QString& defaultText);
    QLabel* prompt = nullptr;
    QLineEdit* edit = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};

}  // namespace platform::forms
