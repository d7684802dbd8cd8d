/*
 * Splits a selectable character into a data object, CharacterStats, and a scene component,
 * Character, that points to it. CharacterSet finds the Character by index and reads the stats
 * through it, so the stats need no knowledge of the scene object that uses them. Selecting a
 * character pushes some stats into other objects and then calls Setup, which gives tuningPair its
 * value. The stats, animator and attach points may each be missing, and code that reaches them
 * through a character has to allow for that.
 */
#pragma once

// A character's tuning: names, unlock levels, appearance and the values the
// riding mode and the player controller read through the character set.

#include <cstdint>

#include "Game/Player/CharacterAttachPoints.h"
#include "Game/Util/ContentFields.h"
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
// Named only as a pointer type below, so a declaration is enough and the goal header is not pulled
// into every user of this one.
class Goal;

// The values are plain data, and a change to them does not reach the scene by itself. CharacterSet
// copies chainWidth, gravityScale and boardOffset into their targets during SelectCharacter, so an
// edit to one of these on the selected character shows after Reselect. The unlock levels, by
// contrast, are read afresh on each IsUnlocked call.
class CharacterStats : public FenraEngine::ScriptableObject
{
public:
    using Vector3 = FenraEngine::Vector3;

// Each row gives a type, a name and a default. The MinMaxRange defaults stand in parentheses
// because the preprocessor would otherwise split them at the comma inside the braces and see too
// many arguments. Remarks between rows have to be block comments, since a line comment would run
// on through the backslash and swallow the rows after it. Both unlock levels default to 0, which
// passes the test against level + 1 even at level 0, so a character with untouched levels starts
// unlocked.
#define GAME_CHARACTER_STATS_FIELDS(FIELD)                                                                         \
    FIELD(orrery::String*, nameKey, nullptr)                                                                       \
    FIELD(orrery::String*, textureName, nullptr)                                                                   \
    FIELD(orrery::String*, panelSpriteName, nullptr)                                                               \
    FIELD(orrery::String*, iconName, nullptr)                                                                      \
    FIELD(int32_t, unlockLevel, 0)                                                                                 \
    FIELD(int32_t, alternateUnlockLevel, 0)                                                                        \
    FIELD(Goal*, unlockAchievement, nullptr)                                                                       \
    FIELD(FenraEngine::Object*, selectPanelRef, nullptr)                                                           \
    FIELD(float, boardOffset, 1.0f)                                                                                \
    FIELD(float, chainWidth, 0.1f)                                                                                 \
    FIELD(Vector3, boomPosition, {})                                                                               \
    FIELD(Vector3, boomScale, {})                                                                                  \
    FIELD(Vector3, boomGlidePosition, {})                                                                          \
    FIELD(Vector3, boomGlideScale, {})                                                                             \
    FIELD(MinMaxRange, speedRange, (MinMaxRange{20.0f, 60.0f}))                                                    \
    FIELD(float, speedResponse, 0.8f)                                                                              \
    FIELD(float, slopeSpeedFactor, 1.0f)                                                                           \
    FIELD(MinMaxRange, boomDurationRange, (MinMaxRange{0.8f, 2.0f}))                                               \
    FIELD(MinMaxRange, boostDurationRange, (MinMaxRange{0.0f, 2.0f}))                                              \
    FIELD(float, boostSpeedBonus, 0.0f)                                                                            \
    FIELD(float, gravityScale, 1.0f)                                                                               \
    FIELD(float, jumpForce, 16.0f)                                                                                 \
    FIELD(bool, canDoubleJump, false)                                                                              \
    FIELD(float, doubleJumpForce, 16.0f)                                                                           \
    FIELD(float, flipSpeed, 0.9f)                                                                                  \
    FIELD(float, alignRate, 1.0f)                                                                                  \
    FIELD(int32_t, landingAngleTolerance, 50)                                                                      \
    FIELD(float, airDrag, 0.5f)                                                                                    \
    FIELD(float, flipDrag, 0.3f)                                                                                   \
    FIELD(float, wallJumpFactor, 1.0f)                                                                             \
    FIELD(float, wallRideForceFactor, 1.0f)                                                                        \
    /* Shown by the goal review when the character is unlocked: its description, whether it takes the alternate */ \
    /* unlock title, and a component started beside the unlock card. */                                            \
    FIELD(orrery::String*, descriptionKey, nullptr)                                                                \
    FIELD(bool, alternate, false)                                                                                  \
    FIELD(FenraEngine::Behaviour*, preview, nullptr)
    // Takes the class name and the row list, so a new value is added as a row above and not as a
    // separate member here.
    GAME_CONTENT_FIELDS(CharacterStats, GAME_CHARACTER_STATS_FIELDS)

    // The alternate level while the goal manager runs its alternate goal set.
    int32_t GetUnlockLevel();
    // Sets the defaults before the base class is constructed.
    void Construct();
};

// Needed only for the array of pointers in Character. CharacterAttachPoints, in contrast, has to
// be included in full because GetAttachPoint calls into it inline.
class PlayerChain;

// One selectable character, a child object of the player.
class Character : public FenraEngine::ScriptBehaviour
{
public:
    // Shared by Setup and by CharacterSet::GetCurrentTuningPair, so a character that has been set
    // up and a missing character give the same pair unless tuningPair is changed later.
    static constexpr FenraEngine::Vector2 kDefaultTuningPair{2.0f, 2.0f};

// References default to null, including the wingsuitParts array, so a reader has to test it before
// looping over it. A character without stats counts as locked in CharacterSet::IsUnlocked, and
// selecting it leaves textures, chain width and gravity as the previous character set them.
#define GAME_CHARACTER_FIELDS(FIELD)                                \
    FIELD(CharacterStats*, stats, nullptr)                          \
    FIELD(FenraEngine::Renderer*, renderer, nullptr)                \
    /* Used by the wingsuit mode. */                                \
    FIELD(FenraEngine::ParticleSystem*, wingsuitParticles, nullptr) \
    FIELD(FenraEngine::Transform*, wingsuitTransform, nullptr)      \
    FIELD(orrery::ArrayOf<PlayerChain*>*, wingsuitParts, nullptr)   \
    FIELD(bool, hasWingsuitSounds, false)                           \
    FIELD(orrery::String*, wingsuitOpenEvent, nullptr)              \
    FIELD(orrery::String*, wingsuitCloseEvent, nullptr)             \
    FIELD(FenraEngine::Animator*, animator, nullptr)                \
    FIELD(CharacterAttachPoints*, attachPoints, nullptr)
    // The tuningPair member below stands outside the row list and has no default there; it gets
    // its value when the character is selected.
    GAME_CONTENT_FIELDS(Character, GAME_CHARACTER_FIELDS)
    void Construct() { SetContentDefaults(); }
    // Read by the riding mode; set by Setup.
    FenraEngine::Vector2 tuningPair;

    // Null without attach points or for a kind outside 0 to 8.
    FenraEngine::Transform* GetAttachPoint(int32_t kind)
    {
        // The kind is passed on unchecked, and callers have to be ready for null.
        return Live(attachPoints) ? attachPoints->GetAttachPoint(kind) : nullptr;
    }
    // The tuning pair (2, 2); a warning when the character has no animator.
    void Setup();
    // Switches the one renderer assigned to this character and leaves its other renderers alone.
    // CharacterSet::ActivateOnly sets all renderers under the character, so the next selection
    // replaces what was set here.
    void SetRenderersEnabled(bool enabled)
    {
        if (Live(renderer))
            renderer->set_enabled(enabled);
    }
};
}
