#pragma once
// The "Current ECR" frame of a register editor (editors' kit): the frame
// Frame1 with the label lblRegisterNumber(0) "Register:", the register box
// cbRegno and the bordered labels lblRegisterName and lblRegisterType that
// LoadRegDetailsFrame fills. A choice in the box (by the user, or by the fill
// of the first activation) shows the register's name and type, sets the
// register number of currentComms (keyed form) and its regtype (the type
// stored for the number as listed) and asks the window to load the register
// (`chosen`); registerNumber() keeps the number as listed.
// close() is the editors' Close: nothing until the first activation is over,
// then the register shown becomes the last register used and the window
// unloads; the close box records nothing.
//
//   RegisterFrame ecr_{this, clientArea(), 120, 120};
//   ecr_.chosen = [this] { loadRegister(); };
//   void frmX::Form_Activate() { ecr_.activate(164); }
//   void frmX::btClose_Click() { FS_PROC(...); ecr_.close(); }

#include "platform/forms/control_array.h"
#include "platform/forms/controls.h"

#include <QString>
#include <cstdint>
#include <functional>

class QGroupBox;

namespace platform::forms {
class Form;
}

class RegisterFrame {
public:
    // The frame at x, y in parent (twips), of the given size, with the name
    // and tag its window gives it; its controls at their usual places, which
    // the window may move.
    RegisterFrame(platform::forms::Form* form, QWidget* parent, int x, int y, int width = 5450, int height = 1335,
                  const char* frameName = "Frame1", const char* tag = nullptr);
    // The tag some windows give the frame.
    static constexpr const char* kRegisterTag = "Information displayed is for this Register.";
    RegisterFrame(const RegisterFrame&) = delete;
    RegisterFrame& operator=(const RegisterFrame&) = delete;

    QGroupBox* Frame1;
    platform::forms::ControlArray<platform::forms::Label> lblRegisterNumber{QStringLiteral("lblRegisterNumber")};
    platform::forms::ComboBox* cbRegno;
    platform::forms::Label* lblRegisterName;
    platform::forms::Label* lblRegisterType;

    // The number, name and type in bold 9.75 points at the places of the
    // windows whose frame shows them larger (the copy and slot windows); the
    // number's label sized to its caption when asked.
    void showLarge(bool numberAutoSize);

    // Lists the registers with a layout of fdsFile (every register for the
    // editors' own files) and chooses the last register used, else the first.
    void fill(int16_t fdsFile, bool includeNames = true, bool onlyTcp = false);
    // Form_Activate: at the first activation fills the box and gives it the
    // focus; at every activation the normal mouse pointer.
    void activate(int16_t fdsFile, bool includeNames = true, bool onlyTcp = false);
    // Until the first activation has ended (or loaded() for windows that fill
    // the box while they load).
    bool justLoaded() const { return justLoaded_; }
    void loaded() { justLoaded_ = false; }

    // The number of the register chosen, as listed ("" with none).
    QString registerNumber() const;
    // Close: once loaded, records the register shown as the last register used
    // (as currentComms keys it, or as the box lists it) and unloads the window.
    void close(bool asListed = false);
    // Just the recording of close(); nothing while no register is chosen.
    void recordLastUsed(bool asListed = false);

    // The window loads the register chosen.
    std::function<void()> chosen;

private:
    void choose();

    platform::forms::Form* form_;
    bool justLoaded_ = true;
    bool handled_ = false;
};
