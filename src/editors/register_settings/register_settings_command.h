#pragma once
// The main window's "EC&R's" command: the register settings window, then the
// communications test of the register it handed over.

// Shows frCommSettings modally; when it was left through "Test Comms", runs
// the test with a results window, the comms log header, the dial decision and
// the register's hang-up.
void RegisterSettingsCommand();
