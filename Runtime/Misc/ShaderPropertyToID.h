#pragma once

// Managed code's "Shader.PropertyToID": a property name to its id.

#include "Runtime/Scripting/Backend/ScriptingTypes.h"

// -1 for a null string (no managed exception) and for "<noninit>"; every
// other text, the empty one too, gets its FastPropertyName id.
int ShaderPropertyToID(ScriptingStringPtr name);
