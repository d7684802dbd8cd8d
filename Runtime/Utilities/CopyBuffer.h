#pragma once

// The process-wide copy buffer: the text that copy and paste share. It is
// not exchanged with the system's pasteboard. Main thread only.

#include "Runtime/Core/Containers/String.h"

// A copy of the buffer's text.
core::string GetCopyBuffer();
void SetCopyBuffer(const core::string& text);
