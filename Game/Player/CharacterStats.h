#pragma once

// A character's tuning: names, unlock levels, appearance and the values the
// riding mode and the player controller read through the character set.

#include <cstdint>

#include "Game/Player/CharacterAttachPoints.h"
#include "Game/Util/Live.h"
#include "Game/Util/ValueRanges.h"
#include "Runtime/Export/Animation/Animator.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/ScriptableObject.h"
#include "Runtime/Export/Core/Vector.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/Export/Particles/ParticleSystem.h"

namespace Game
{
class Goal;

class CharacterStats : public FenraEngine::ScriptableObject
{
public:
    using Vector3 = FenraEngine::Vector3;

    orrery::String* nameKey;
    orrery::String* textureName;
    orrery::String* panelSpriteName;
    orrery::String* iconName;
    int32_t unlockLevel;
    int32_t alternateUnlockLevel;
    Goal* unlockAchievement;
    FenraEngine::Object* selectPanelRef;
    float boardOffset;
    float chainWidth;
    Vector3 boomPosition;
    Vector3 boomScale;
    Vector3 boomGlidePosition;
    Vector3 boomGlideScale;
    MinMaxRange speedRange;
    float speedResponse;
    float slopeSpeedFactor;
    MinMaxRange boomDurationRange;
    MinMaxRange boostDurationRange;
    float boostSpeedBonus;
    float gravityScale;
    float jumpForce;
    bool canDoubleJump;
    float doubleJumpForce;
    float flipSpeed;
    float alignRate;
    int32_t landingAngleTolerance;
    float airDrag;
    float flipDrag;
    float wallJumpFactor;
    float wallRideForceFactor;
    // Shown by the goal review when the character is unlocked: its description, whether it takes the alternate
    // unlock title, and a component started beside the unlock card.
    orrery::String* descriptionKey;
    bool alternate;
    FenraEngine::Behaviour* preview;

    // The alternate level while the goal manager runs its alternate goal set.
    int32_t GetUnlockLevel();
    void Construct();
};

class PlayerChain;

// One selectable character, a child object of the player.
class Character : public FenraEngine::ScriptBehaviour
{
public:
    static constexpr FenraEngine::Vector2 kDefaultTuningPair{2.0f, 2.0f};

    CharacterStats* stats;
    // Read by the riding mode; set by Setup.
    FenraEngine::Vector2 tuningPair;
    FenraEngine::Renderer* renderer;
    // Used by the wingsuit mode.
    FenraEngine::ParticleSystem* wingsuitParticles;
    FenraEngine::Transform* wingsuitTransform;
    orrery::ArrayOf<PlayerChain*>* wingsuitParts;
    bool hasWingsuitSounds;
    orrery::String* wingsuitOpenEvent;
    orrery::String* wingsuitCloseEvent;
    FenraEngine::Animator* animator;
    CharacterAttachPoints* attachPoints;

    // Null without attach points or for a kind outside 0 to 8.
    FenraEngine::Transform* GetAttachPoint(int32_t kind)
    {
        return Live(attachPoints) ? attachPoints->GetAttachPoint(kind) : nullptr;
    }
    // The tuning pair (2, 2); a warning when the character has no animator.
    void Setup();
    void SetRenderersEnabled(bool enabled)
    {
        if (Live(renderer))
            renderer->set_enabled(enabled);
    }
};
}
