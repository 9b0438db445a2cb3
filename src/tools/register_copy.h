#pragma once
// The copy of one kind of a register's stored programming data to another
// register of the site database: one routine for each kind, each replacing the
// target's rows of its kind by copies of the source's inside one transaction
// of its own (committed: true; rolled back: false, the target's rows as they
// were). No message is shown. The routines without target arguments copy to
// the register named by the number and regtype of currentComms and write its
// rows under that number.

#include <QString>
#include <cstdint>
#include <functional>

namespace tools::copydata {

// Where a routine shows its progress: a bar from 0 to the source rows of the
// table in hand and the operation label.
class Progress {
public:
    virtual ~Progress() = default;
    // The bar 0 to total at 0, shown; the label emptied, then set to text.
    virtual void start(int total, const QString& text) = 0;
    virtual void step(int value) = 0;
    virtual void clearLabel() = 0;
    // Lets the window process its pending events.
    virtual void yield() = 0;
    // A pause that lets events run (the touch-screen copy's one second).
    virtual void pause(double seconds) = 0;
};

// The source chosen in the copy window, as RegisterParameters holds it.
struct Source {
    QString number;
    Progress& progress;
    // The target's number as its row holds it, for the progress labels; empty
    // for the number the context holds.
    QString shownTarget = {};
};

bool CopyFreeKeys(const Source& src);
bool CopyAutoKeys(const Source& src);
bool CopySrvParameters(const Source& src);
bool CopyFunctionText(const Source& src);
bool CopyLogo(const Source& src);
bool CopyTouchScreen(const Source& src);
bool CopyTcpConfig(const Source& src, bool blank_SystemID);
// Bounded by the source's layouts of files 17 and 20 (171 for the menus);
// rows written under destECR as passed.
bool CopyCondiments(const Source& src, const QString& sourceECR, int16_t sourceECRtype, const QString& destECR,
                    int16_t destECRtype);
bool CopyPluMenus(const Source& src, const QString& sourceECR, int16_t sourceECRtype, const QString& destECR,
                  int16_t destECRtype);

}  // namespace tools::copydata
