// Main of the test executables of the layers that install no hooks of their
// own: no hook is installed before the tests.

#include "test_runner.h"

int main(int argc, char** argv)
{
    return testsupport::runTests(argc, argv);
}
