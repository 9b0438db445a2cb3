// Main of the sales tests: before each test the receive layer's hooks and the
// sales handlers (testsupport::installSalesHooks).

#include "layer_hooks.h"
#include "test_runner.h"

int main(int argc, char** argv)
{
    return testsupport::runTests(argc, argv, testsupport::installSalesHooks);
}
