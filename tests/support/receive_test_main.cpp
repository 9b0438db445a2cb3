// Main of the test executables of the send and receive layer: before each test
// the link's stand-ins, the run windows and the receive handlers
// (testsupport::installReceiveHooks).

#include "layer_hooks.h"
#include "test_runner.h"

int main(int argc, char** argv)
{
    return testsupport::runTests(argc, argv, testsupport::installReceiveHooks);
}
