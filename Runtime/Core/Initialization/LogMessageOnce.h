#pragma once

// Messages reported once: a message reaches the log only the first time the
// same text, mode and context object come together, until the set of reported
// messages is cleared (after every scene load).

#include "Runtime/Core/Containers/String.h"

void LogMessageOnce(const core::string& message, int mode, int instanceID);
// Forgets every reported message.
void ClearLoggedMessages();
