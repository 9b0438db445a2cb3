#pragma once
// The per-record step of the progress bar, reachable from code that links no
// window: the progress window installs the step.

#include <functional>

namespace rvlink {
void setPerRecordStep(std::function<void()> step);
// Steps the bar once when per-record progress is on and a step is installed.
void stepProgressPerRecord();
}  // namespace rvlink
