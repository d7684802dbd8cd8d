#pragma once

// Named points on a character's rig: 1 the body point, 2 where the lemur holds
// on, 7 the board point, 8 the held item's point; 3 and 4, and 5 and 6, pair up.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Runtime/Export/Core/Vector.h"

namespace Game
{
class CharacterAttachPoints : public Singleton<CharacterAttachPoints>
{
public:
    static constexpr int32_t kPointCount = 9;
    static constexpr int32_t kBodyPoint = 1;
    static constexpr int32_t kBoardPoint = 7;
    static constexpr int32_t kHeldItemPoint = 8;

#define GAME_CHARACTER_ATTACH_POINTS_FIELDS(FIELD)                    \
    /* Kinds 0 to 8 in order. */                                      \
    FIELD(orrery::ArrayOf<FenraEngine::Transform*>*, points, nullptr) \
    FIELD(bool, drawGizmos, false)                                    \
    FIELD(float, gizmoRadius, 0.1f)
    GAME_CONTENT_FIELDS(CharacterAttachPoints, GAME_CHARACTER_ATTACH_POINTS_FIELDS)

    void Construct();
    // Null for a kind outside 0 to 8 or a point not set.
    FenraEngine::Transform* GetAttachPoint(int32_t kind);
    // The midpoints of points 3 and 4, and of 5 and 6; false when either point is missing.
    bool GetMidpointA(FenraEngine::Vector3& midpoint) { return GetMidpoint(3, 4, midpoint); }
    bool GetMidpointB(FenraEngine::Vector3& midpoint) { return GetMidpoint(5, 6, midpoint); }

private:
    bool GetMidpoint(int32_t a, int32_t b, FenraEngine::Vector3& midpoint);
};
}
