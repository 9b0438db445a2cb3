// Main of the test executables that run on the program's wiring: every hook
// of the program installed before each test.

#include "test_runner.h"

#include "app/program_services.h"

int main(int argc, char** argv)
{
    return testsupport::runTests(argc, argv, installProgramServices);
}
