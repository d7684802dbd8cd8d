#pragma once

// FenraEngine.GameObject: a named node of the scene that carries components.
// It adds no managed field: all of its state is native.

#include "Runtime/Export/Core/Component.h"

namespace FenraEngine
{
class GameObject : public Object
{
};
}
