#pragma once

// What the application and preference bindings share with other code.

#include "Runtime/Core/Callbacks/CallbackArray.h"

// Run by the managed PlayerPrefs.DeleteAll with false before the deletion
// and true after it; the services client registers here.
CallbackArray<bool>& GetPlayerPrefsDeleteAllCallbacks();

