// Main of the tests of the runs (and of what stands on the runs' fixture):
// before each test every receive handler below the runs, the sales and the
// touch-screen keyboards' among them (testsupport::installRunHooks).

#include "layer_hooks.h"
#include "test_runner.h"

int main(int argc, char** argv)
{
    return testsupport::runTests(argc, argv, testsupport::installRunHooks);
}
