#pragma once
// Work handed from the host's threads to the engine's. The host may call the native callbacks
// on any thread; they only convert their arguments and post the rest here. The engine thread
// runs it once a frame with drain(), so the game itself stays single-threaded.

#include <cstddef>
#include <functional>

namespace host {

// Safe from any thread.
void post(std::function<void()> work);

// Runs, on the calling thread, the work posted so far, in the order it was posted. Work posted
// while draining (by the work itself or by another thread) waits for the next drain. Returns how
// many items ran. Call it from the engine thread only, once a frame.
size_t drain();

// Items waiting; safe from any thread.
size_t pending();

}  // namespace host
