#pragma once

// The host's "-capture-frames DIR": every frame the display presents is
// written as DIR/frame-NNNN.png, 0001 first, by the screen-capture callback,
// which gets the frame's pixels before the swap and hands them to the frame
// writer's thread. A frame that cannot be written logs one error and ends the
// capture; the run goes on.

#include <string>

// Installs the frame writer as the screen-capture callback; an empty folder installs nothing.
void StartFrameCapture(const std::string& folder);
// Removes the callback, waits until every frame handed over is written (a
// failure not logged yet is logged then) and removes the writer. The engine's
// shutdown calls it once the device, and so a render thread, has stopped.
void StopFrameCapture();
