#pragma once

// The game's one liveness test of engine objects. A destroyed engine object
// keeps its reference but counts as absent, so a plain pointer test is not
// enough: game code asks Live(object), as a test or as a filter:
//
//     if (Live(dialog) && dialog->IsOpen()) ...
//     if (GameHUD* hud = Live(GameHUD::get_Instance())) ...

#include "Runtime/Export/Core/EngineObject.h"

namespace Game
{
// The object when it is live (set and not destroyed), else null.
template<class T>
T* Live(T* object)
{
    return FenraEngine::Object::op_Implicit(object) ? object : nullptr;
}
}
