#pragma once

// An intact model that swaps for prepared physics pieces thrown apart on
// Shatter (with its debris particles and effects), and is put back together
// by Break. A group of pieces may be built at wake-up by cloning one template
// piece.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/ValueRanges.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Particles/ParticleSystem.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
class EffectPlayer;

class BreakGroup : public orrery::Object
{
public:
#define GAME_BREAK_GROUP_FIELDS(FIELD)                                  \
    FIELD(FenraEngine::Transform*, root, nullptr)                       \
    FIELD(bool, cloneTemplate, false)                                   \
    FIELD(FenraEngine::GameObject*, templatePiece, nullptr)             \
    FIELD(int32_t, count, 0)                                            \
    /* Per-piece random impulse factors; x and y are used. */           \
    FIELD(Vector3Range, impulseBox, {})                                 \
    FIELD(MinMaxRange, torqueRange, {})                                 \
    FIELD(orrery::ArrayOf<FenraEngine::GameObject*>*, pieces, nullptr)  \
    FIELD(orrery::ArrayOf<FenraEngine::Rigidbody2D*>*, bodies, nullptr)
    GAME_CONTENT_FIELDS(BreakGroup, GAME_BREAK_GROUP_FIELDS)

    void Construct() { SetContentDefaults(); }
};

class BreakableObject : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_BREAKABLE_OBJECT_FIELDS(FIELD)                                   \
    /* Played on Shatter; stopped and cleared on Break. */                    \
    FIELD(orrery::ArrayOf<FenraEngine::ParticleSystem*>*, particles, nullptr) \
    FIELD(orrery::ArrayOf<EffectPlayer*>*, effects, nullptr)                  \
    FIELD(orrery::ArrayOf<BreakGroup*>*, groups, nullptr)                     \
    FIELD(orrery::ArrayOf<FenraEngine::GameObject*>*, intactObjects, nullptr)
    GAME_CONTENT_FIELDS(BreakableObject, GAME_BREAKABLE_OBJECT_FIELDS)
    void Construct() { SetContentDefaults(); }

    void Awake();
    void Update();
    // Throws the pieces along the direction (normalized), hiding the intact model.
    void Shatter(FenraEngine::Vector2 direction);
    void Smash() { Shatter({1.0f, 1.0f}); }
    // Back together: the intact model shown, the pieces hidden and at rest.
    void Break();

private:
    static void BuildGroup(BreakGroup* group);
};
}
