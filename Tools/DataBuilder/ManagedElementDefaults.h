#pragma once

// The defaults of a new element of a managed array or list, for the content
// encoder: an element of a serializable class starts as a new instance of
// the class, its constructor run, as a single field of that class does.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

// The element class of an array or list type; null for other types.
ScriptingClassPtr ElementClassOf(ScriptingTypePtr type);

// The stream bytes of a new element of the array or list at the field path
// ("m_Items", "m_Groups[2].m_Members") of the script class; false when the
// path leads to no array or list of a serializable class (structs, built-in
// types and engine object references start as zero).
bool WriteManagedElementDefaults(ScriptingClassPtr scriptClass, const core::string& arrayPath,
                                 dynamic_array<uint8_t>& bytes);
