#pragma once

// FenraEngine.Component, anything attached to a game object, and
// FenraEngine.Behaviour, a component that can be enabled and disabled. Neither
// adds a managed field: all of their state is native.

#include "Runtime/Export/Core/EngineObject.h"

namespace FenraEngine
{
class Component : public Object
{
};

class Behaviour : public Component
{
};

// FenraEngine.Transform: its members come with the transform API.
class Transform : public Component
{
};
}
