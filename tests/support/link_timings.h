#pragma once
// The link's waits for the tests.

namespace testsupport {

// Waits of the serial and socket links short enough for a fast suite and long
// enough for the emulated registers: the pause before an identification, the
// TCP connection, the HTTP and MWS replies and the pause after a close. The
// other waits keep their values; fixtures set the register's values back.
void useFastLinkTimings();

}  // namespace testsupport
