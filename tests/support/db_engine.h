#pragma once
// The database engine of the test process between fixtures.

namespace testsupport {

// The engine as a fresh program start finds it: no workgroup file, the
// default user Admin with an empty password, workspace 0 only.
void resetEngineToAdmin();

}  // namespace testsupport
