#pragma once

#include <cstdint>

#include "Game/Util/ManagedGenerics.h"
#include "Runtime/Export/Core/Mathf.h"

namespace Game
{
class SurfaceRegistry : public orrery::Object
{
public:
    struct Span
    {
        bool active;
        float startX;
        float endX;
        bool Covers(float x) const { return active && x >= startX && x <= endX; }
    };
    struct Statics
    {
        Span area;
        float areaHeight;
        float areaSurfaceHeight;
        Span line;
        float lineWidth;
        int32_t scoreSteps;
        int32_t lastScoredKind;
    };
    static Statics& GetStatics() { return StaticsOf<Statics>(orrery::ClassOf<SurfaceRegistry>()); }

    static bool AnyAreaAt(float x) { return GetStatics().area.Covers(x); }
    static bool FindLineAt(float x) { return GetStatics().line.Covers(x); }
    static float GetAreaHeightAt(float x) { return AnyAreaAt(x) ? GetStatics().areaHeight : 0.0f; }
    static float GetHeightAt(float x) { return AnyAreaAt(x) ? GetStatics().areaSurfaceHeight : 0.0f; }
    static float GetLineWidthAt(float x) { return FindLineAt(x) ? GetStatics().lineWidth : 0.0f; }
    static void ScoreEvent(int32_t kind, float)
    {
        ++GetStatics().scoreSteps;
        GetStatics().lastScoredKind = kind;
    }
};
}
