#pragma once

// Engine asynchronous operations handed to managed code.

#include "Runtime/Scripting/Backend/ScriptingTypes.h"

class AsyncOperation;

// A new managed AsyncOperation that takes over the caller's reference of the
// operation; null for null (or when the managed class is missing, the
// reference then released).
ScriptingObjectPtr WrapAsyncOperation(AsyncOperation* operation);
