#pragma once

// Handles of the managed side as engine code holds them: plain pointers owned
// by the managed runtime, valid while the managed domain lives.

#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Scripting/Backend/ScriptingObjectHandle.h"  // ScriptingObjectPtr

using ScriptingClassPtr = OrreryClass*;
using ScriptingMethodPtr = OrreryMethod*;
using ScriptingFieldPtr = OrreryField*;
using ScriptingTypePtr = OrreryType*;
using ScriptingImagePtr = OrreryImage*;
using ScriptingDomainPtr = OrreryDomain*;
using ScriptingThreadPtr = OrreryThread*;
using ScriptingStringPtr = OrreryString*;
using ScriptingArrayPtr = OrreryArray*;
using ScriptingExceptionPtr = OrreryObject*;
