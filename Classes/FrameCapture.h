#pragma once

// The host's "-capture-frames DIR": every frame the display presents is
// written as DIR/frame-NNNN.png, 0001 first, by the screen-capture callback,
// which gets the frame's pixels before the swap. A frame that cannot be
// written logs one error and ends the capture; the run goes on.

#include <string>

// Installs the frame writer as the screen-capture callback; an empty folder installs nothing.
void StartFrameCapture(const std::string& folder);
// Removes the callback and the writer.
void StopFrameCapture();
