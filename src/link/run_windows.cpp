#include "link/run_windows.h"

namespace rvlink {

RunWindows& runWindows()
{
    static RunWindows w;
    return w;
}

}  // namespace rvlink
