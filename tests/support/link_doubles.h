#pragma once
// The link's hooks for the tests of the link alone: what lies above the link
// (the receive handlers, the progress window) as stand-ins that take no packet
// and draw nothing.

namespace testsupport {

// Every hook of rvlink::hooks() on its stand-in, and the run windows that draw
// nothing.
void installLinkDoubles();

}  // namespace testsupport
