#pragma once

#include <cstdint>

#include "Game/Util/ManagedGenerics.h"
#include "Platform/Orrery/Object.h"

namespace Game
{
class HapticPluginBridge : public orrery::Object
{
public:
    struct Statics
    {
        int32_t lastKind;
        int32_t played;
    };
    static Statics& GetStatics() { return StaticsOf<Statics>(orrery::ClassOf<HapticPluginBridge>()); }
    // Kind 0 plays nothing.
    static void Play(int32_t kind)
    {
        if (kind == 0)
            return;
        GetStatics().lastKind = kind;
        ++GetStatics().played;
    }
};
}
