#pragma once
// The communications test run before every register's send or retrieve
// (module CommsTest).

// True when the register in currentComms answered. With display_Message the
// outcome is told in a message box and the results list ends with "Finished".
bool CommsTest(bool display_Message);
