#pragma once

// The selectable characters of the player: which one is selected, applying a
// selection (outfit textures, physics and board values, anchors) and, each
// frame, the current character's animator parameters and anchors.

#include <cstdint>

#include "Game/Player/CharacterStats.h"
#include "Game/Player/CharacterTexts.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Platform/Orrery/ClassLibrary/Coroutine.h"
#include "Runtime/Export/Animation/Animator.h"
#include "Runtime/Export/Core/Vector.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
class PlayerChain;
class PlayerController;

class CharacterSet : public Singleton<CharacterSet>
{
public:
    static constexpr int32_t kParameterCount = 10;
    static constexpr int32_t kDefaultPose = 9;

#define GAME_CHARACTER_SET_FIELDS(FIELD)                                                                   \
    /* Argument 0: the stats' textureName; argument 1: the quality suffix. */                              \
    FIELD(orrery::String*, primaryTexturePathFormat, Text(character_texts::kPrimaryTexturePathFormat))     \
    FIELD(orrery::String*, secondaryTexturePathFormat, Text(character_texts::kSecondaryTexturePathFormat)) \
    FIELD(int32_t, currentIndex, 0)                                                                        \
    FIELD(int32_t, poseVariant, 0)                                                                         \
    FIELD(int32_t, pose, kDefaultPose)                                                                     \
    FIELD(orrery::List<Character*>*, characters, nullptr)                                                  \
    FIELD(FenraEngine::Transform*, bodyAnchor, nullptr)                                                    \
    FIELD(FenraEngine::Transform*, boardAnchor, nullptr)                                                   \
    FIELD(PlayerController*, player, nullptr)                                                              \
    FIELD(FenraEngine::Material*, primaryMaterial, nullptr)                                                \
    FIELD(FenraEngine::Material*, secondaryMaterial, nullptr)                                              \
    FIELD(PlayerChain*, chain, nullptr)                                                                    \
    FIELD(FenraEngine::Transform*, boardHolder, nullptr)                                                   \
    FIELD(FenraEngine::Rigidbody2D*, body, nullptr)                                                        \
    /* The id of the selected character that custom sequences exclude. */                                  \
    FIELD(int32_t, currentId, 0)
    GAME_CONTENT_FIELDS(CharacterSet, GAME_CHARACTER_SET_FIELDS)
    orrery::ArrayOf<int32_t>* animatorParameterHashes;

    void Construct();
    void Awake();
    void Start();
    // After the player's state for the frame is known.
    void LateUpdate();

    int32_t GetCurrentIndex() { return currentIndex; }
    // Null when the index lies outside the list.
    Character* GetCurrent();
    // Null without a current character.
    CharacterStats* GetCurrentStats();
    FenraEngine::Animator* GetCurrentAnimator();
    FenraEngine::Vector2 GetCurrentTuningPair();
    int32_t get_Pose() { return pose; }
    void set_Pose(int32_t value) { pose = value; }
    int32_t get_PoseVariant() { return poseVariant; }
    void set_PoseVariant(int32_t value) { poseVariant = value; }

    // An index without a character is kept (GetCurrent answers null) and, unless the set is empty, logged as an error.
    void SelectCharacter(int32_t index);
    void Reselect() { SelectCharacter(currentIndex); }
    void ResetToDefault();
    void AlignBodyAnchor() { AlignToSharedPoint(bodyAnchor, CharacterAttachPoints::kBodyPoint); }
    void AlignBoardAnchor() { AlignToSharedPoint(boardAnchor, CharacterAttachPoints::kBoardPoint); }
    void RestoreSelection();
    // Unlocked: the character's unlock level is at most the goal manager's level + 1.
    bool IsUnlocked(int32_t index);

    void Initialise();
    void UpdateAnimation();
    void ApplyAnimatorParameters(FenraEngine::Animator* animator);
    orrery::Enumerator IdleVariantRoutine();

private:
    void AlignToSharedPoint(FenraEngine::Transform* anchor, int32_t kind);
    void ApplyOutfitTextures(CharacterStats* stats);
    void ActivateOnly(int32_t index);
    void ApplyStats(CharacterStats* stats);
    void PoseFromPlayer();
    void FollowAttachPoints(Character* character);
};
}
