#pragma once

// FenraEngine.ScriptableObject: a script-defined data object without a game
// object. It adds no managed field: all of its state is native.

#include "Runtime/Export/Core/EngineObject.h"

namespace FenraEngine
{
class ScriptableObject : public Object
{
};
}
