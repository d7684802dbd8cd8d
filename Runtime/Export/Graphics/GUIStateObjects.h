#pragma once

// FenraEngine.GUIStateObjects: one state object per immediate-mode GUI
// control id, kept for the process; and FenraEngine.DrivenRectTransformTracker,
// through which layout components declare what they drive (nothing in the player).

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/Dictionary.h"

namespace FenraEngine
{
class Object;
class RectTransform;

class GUIStateObjects : public orrery::Object
{
public:
    // The control's object when it is exactly of the type, else a new one
    // made with the type's parameterless constructor, stored in its place.
    static orrery::Object* GetStateObject(orrery::ReflectionType* type, int32_t controlID);

    struct Statics
    {
        orrery::Dictionary<int32_t, orrery::Object*>* s_StateCache;
    };

private:
    static orrery::Dictionary<int32_t, orrery::Object*>* GetStateCache();
};

// The player drives nothing: both members leave every rect transform as it is.
struct DrivenRectTransformTracker
{
    void Add(Object*, RectTransform*, int32_t) {}
    void Clear() {}
};
}
