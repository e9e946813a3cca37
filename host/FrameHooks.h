#pragma once
// What every program that runs the director installs once at start-up, before its first frame:
// each frame, on the engine thread, the host's queued callbacks run (a purchase, a rating, the
// device information) and the settings store writes what its file refused before.
//
// The hooks live for the rest of the process (the director's reset keeps them); a second call
// does nothing.

namespace host {

void attachToDirector();

// One frame's share of the work, for programs that step frames without the director.
void runFrameWork();

}  // namespace host
