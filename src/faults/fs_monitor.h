#pragma once
// The trace monitor: a viewer program outside this one, reached through a local
// socket named after the window title it has ("FailSafe", or "FailSafe -" and
// more), in the monitor folder.
//
// Each message is a request of three little-endian 32-bit values, the message
// number, its first parameter and the byte count of the text that follows,
// then the text (the trace line in Windows-1252, without a terminating NUL).
// The monitor answers every request with one little-endian 32-bit value. As
// with the window message it stands for, the program waits for the answer
// without running its own events, but never longer than the answer time-out:
// a monitor that stays silent that long is dropped.

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace faults::monitor {

constexpr int32_t WM_SETTEXT = 12;
constexpr int32_t kPauseQuery = 1124;  // WM_USER + 100
constexpr int32_t kPauseAnswer = 128;  // answer to WM_SETTEXT: pause the program

// The user's own folder for the monitor's socket, so that no other local user
// can pose as the monitor: XDG_RUNTIME_DIR when it is set, a folder and owned
// by the user with no access for others; else "FailSafe-<uid>" in the
// temporary folder, created with mode 0700 (an existing one must be the
// user's own folder and is set back to 0700). Empty when neither can be had.
QString runtimeFolder();

// Looks once for the monitor; true when one was found and connected.
bool find(const QString& folder);
// Sends one message and returns the answer; 0 when the monitor is gone or
// gave no answer within the time-out (it is then closed).
int32_t send(int32_t message, int32_t wParam, const QByteArray& text = {});
void close();
bool connected();

// How long an answer may take, in ms (10,000; tests shorten it).
int answerTimeoutMs();
void setAnswerTimeoutMs(int ms);

}  // namespace faults::monitor
