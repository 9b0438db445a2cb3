#pragma once
// The link's hooks for the tests of the link alone: what lies above the link
// (the comms log, the receive handlers, the layout store, the settings, the
// progress window) as stand-ins that log nothing, take no packet and store no
// layout.

namespace testsupport {

// Every hook of rvlink::hooks() on its stand-in, and the run windows that draw
// nothing.
void installLinkDoubles();

}  // namespace testsupport
