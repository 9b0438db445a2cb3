// Main of the link's test executables: the link's hooks on their stand-ins
// before each test.

#include "link_doubles.h"
#include "test_runner.h"

int main(int argc, char** argv)
{
    return testsupport::runTests(argc, argv, testsupport::installLinkDoubles);
}
