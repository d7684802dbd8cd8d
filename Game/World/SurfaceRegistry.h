#pragma once

// The process-wide registry of the water pieces every surface line prepares:
// its stream lines and pool areas, asked at a world x by the player, the
// splash effects, the items and the flyers. It also scores the two water
// tricks: riding a stream line (surface kind 2) and riding a pool's surface
// (kind 4), each once on entry and again every interval of x while it lasts.

#include <cstdint>

#include "Game/Util/ManagedGenerics.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game
{
class ScoreEvent;
class StatCounter;

class SurfaceRegistry : public orrery::Object
{
public:
    static constexpr int32_t kStreamKind = 2;
    static constexpr int32_t kPoolKind = 4;

    struct Statics
    {
        orrery::List<FenraEngine::LineRenderer*>* lines;
        orrery::List<FenraEngine::Transform*>* areas;
        float streamTrickInterval;
        float streamTrickNextX;
        ScoreEvent* streamTrickEvent;
        bool streamTrickActive;
        float poolTrickInterval;
        float poolTrickNextX;
        ScoreEvent* poolTrickEvent;
        bool poolTrickActive;
        StatCounter* poolTrickStat;
    };
    // Made with empty lists and intervals of 2 on first use.
    static Statics& GetStatics();

    static void AddLine(FenraEngine::LineRenderer* line) { GetStatics().lines->Add(line); }
    static void AddArea(FenraEngine::Transform* area) { GetStatics().areas->Add(area); }

    // Each query walks its list from the newest entry down, dropping destroyed
    // ones and skipping inactive ones; spans include both ends.
    static bool FindLineAt(float x) { return LineAt(x) != nullptr; }
    // Linear from the start width to the end width over the line's x span; 0 outside every line.
    static float GetLineWidthAt(float x);
    static bool AnyAreaAt(float x) { return AreaAt(x) != nullptr; }
    // The top of the pool area at x; 0 outside every area.
    static float GetAreaHeightAt(float x);
    // The depth of the pool area at x; 0 outside every area.
    static float GetHeightAt(float x);
    // The water tricks for the caller's surface kind, once per update.
    static void ScoreEvent(int32_t kind, float x);

private:
    static FenraEngine::LineRenderer* LineAt(float x);
    static FenraEngine::Transform* AreaAt(float x);
};
}
