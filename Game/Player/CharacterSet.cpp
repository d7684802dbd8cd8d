/*
 * Applies a character selection in one pass, then drives the chosen character each frame.
 * SelectCharacter stores the index, swaps the outfit textures, activates one character and pushes
 * its stats into the chain, the rigid body and the board holder; RestoreSelection and
 * ResetToDefault both go through it. Awake has to run before the first LateUpdate, because
 * Initialise builds the hashes that ApplyAnimatorParameters indexes. Each LateUpdate turns the
 * player's state into pose and poseVariant, hands them to the animator and moves the anchors. Both
 * paths share currentIndex, which may point at no character, so GetCurrent's result has to be
 * checked.
 */
#include "Game/Player/CharacterSet.h"

#include <string>

#include "Game/Flow/GameController.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/CharacterTexts.h"
#include "Game/Player/PlayerChain.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Presentation/QualityTier.h"
#include "Game/Services/AnalyticsEvents.h"
#include "Game/Util/Live.h"
#include "Game/World/BreakableObstacle.h"
#include "Platform/Orrery/ClassLibrary/Formatting.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Resources.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/Export/Graphics/Texture.h"

namespace Game
{
using FenraEngine::Transform;
using FenraEngine::Vector3;

namespace
{
constexpr float kBoardHolderMargin = 0.1f;
constexpr float kIdleWaitMin = 1.0f;
constexpr float kIdleWaitMax = 3.0f;
constexpr int32_t kIdleVariantCount = 3;

// The texture at the path; null when nothing loads or the object is no texture.
FenraEngine::Texture* LoadOutfitTexture(orrery::String* format, CharacterStats* stats, const char* suffix)
{
    if (format == nullptr)
        return nullptr;
    // A null textureName is replaced before formatting. With textureName Fox and suffix _Low, the
    // primary format gives Characters/Fox_Outfit_Low.
    auto* arguments = orrery::ArrayOf<orrery::Object*>::New(2);
    (*arguments)[0] = stats->textureName != nullptr ? stats->textureName : Text("");
    (*arguments)[1] = Text(suffix);
    FenraEngine::Object* loaded = FenraEngine::Resources::Load(orrery::FormatComposite(format, arguments));
    return dynamic_cast<FenraEngine::Texture*>(loaded);
}

// Releases a texture the material has stopped using. If the load answered with the texture that
// was already set, the equality test keeps it from being unloaded while still in use.
void UnloadWhenReplaced(FenraEngine::Texture* previous, FenraEngine::Texture* current)
{
    if (Live(previous) && !Object::op_Equality(previous, current))
        FenraEngine::Resources::UnloadAsset(previous);
}

// The transform of the held item: the object itself, or its game object's transform.
Transform* HeldTransform(FenraEngine::Object* heldItem)
{
    // The item is typed as a plain Object, so the casts find out what it is. A null answer makes
    // FollowAttachPoints leave the item where it is.
    if (!Live(heldItem))
        return nullptr;
    if (auto* transform = dynamic_cast<Transform*>(heldItem))
        return transform;
    if (auto* component = dynamic_cast<FenraEngine::Component*>(heldItem))
        return component->get_transform();
    if (auto* gameObject = dynamic_cast<FenraEngine::GameObject*>(heldItem))
        return gameObject->get_transform();
    return nullptr;
}

// Copies the position and leaves the rotation alone. A missing anchor or point is skipped, so
// callers can pass the result of GetAttachPoint unchecked.
void MoveTo(Transform* anchor, Transform* point)
{
    if (Live(anchor) && Live(point))
        anchor->set_position(point->get_position());
}
}

void CharacterSet::Construct()
{
    SetContentDefaults();
    Singleton<CharacterSet>::Construct();
}

void CharacterSet::Awake()
{
    Initialise();
}

void CharacterSet::Start()
{
    RestoreSelection();
}

void CharacterSet::LateUpdate()
{
    UpdateAnimation();
}

Character* CharacterSet::GetCurrent()
{
    // A null list counts as zero entries, so the range test fails for every index and the list is
    // not touched.
    const int32_t count = characters != nullptr ? characters->get_Count() : 0;
    return currentIndex >= 0 && currentIndex < count ? characters->get_Item(currentIndex) : nullptr;
}

CharacterStats* CharacterSet::GetCurrentStats()
{
    Character* character = GetCurrent();
    return Live(character) ? character->stats : nullptr;
}

FenraEngine::Animator* CharacterSet::GetCurrentAnimator()
{
    Character* character = GetCurrent();
    return Live(character) ? character->animator : nullptr;
}

FenraEngine::Vector2 CharacterSet::GetCurrentTuningPair()
{
    Character* character = GetCurrent();
    // The fallback is the same pair that Character::Setup assigns, so a reader gets usable numbers
    // with no character selected.
    return Live(character) ? character->tuningPair : Character::kDefaultTuningPair;
}

bool CharacterSet::IsUnlocked(int32_t index)
{
    const int32_t count = characters != nullptr ? characters->get_Count() : 0;
    Character* character = index >= 0 && index < count ? characters->get_Item(index) : nullptr;
    if (!Live(character) || character->stats == nullptr)
        return false;
    GoalManager* goals = GoalManager::get_Instance();
    const int32_t level = Live(goals) ? goals->currentLevel : 0;
    // With currentLevel 4, a character of unlock level 5 is available and one of level 6 is not.
    // Without a goal manager the level counts as 0, which leaves unlock levels up to 1 available.
    return character->stats->GetUnlockLevel() <= level + 1;
}

void CharacterSet::SelectCharacter(int32_t index)
{
    // Stored before any check, so the early returns below leave the new index in place while the
    // scene still shows the previous character.
    currentIndex = index;
    if (Live(RunStats::get_Instance()))
        RunStats::GetData()->selectedCharacter = index;
    // A set without characters has nothing to apply.
    const int32_t count = characters != nullptr ? characters->get_Count() : 0;
    if (count == 0)
        return;
    Character* current = GetCurrent();
    if (current == nullptr)
    {
        FenraEngine::Debug::LogError(Text(character_texts::kNoCharacterAt + std::to_string(index)));
        return;
    }
    // The test above catches a null pointer, this one an object that is not live. In the second
    // case stats stays null and the steps that need it are skipped, but activation and anchor
    // alignment still run.
    CharacterStats* stats = Live(current) ? current->stats : nullptr;
    if (stats != nullptr)
        ApplyOutfitTextures(stats);
    ActivateOnly(index);
    AlignBodyAnchor();
    if (stats != nullptr)
        ApplyStats(stats);
    AlignBoardAnchor();
    if (stats != nullptr && Live(boardHolder))
    {
        Vector3 local = boardHolder->get_localPosition();
        // The holder hangs below its parent's origin: the default boardOffset of 1.0 plus the
        // margin of 0.1 gives a local y of -1.1. The local x and z are kept.
        local.y = -(stats->boardOffset + kBoardHolderMargin);
        boardHolder->set_localPosition(local);
    }
    if (Live(player))
    {
        GameController* controller = GameController::get_Instance();
        player->ApplyLookOptions(Live(controller) && controller->zenMode);
    }
    if (Live(current))
        current->Setup();
}

void CharacterSet::ApplyOutfitTextures(CharacterStats* stats)
{
    const bool primaryShared = Live(primaryMaterial);
    const bool secondaryShared = Live(secondaryMaterial);
    orrery::String* property = Text(character_texts::kOutfitTextureProperty);
    // The old textures have to be read before the materials are changed, since afterwards nothing
    // here would still refer to them and they could not be unloaded.
    FenraEngine::Texture* previousPrimary = primaryShared ? primaryMaterial->GetTexture(property) : nullptr;
    FenraEngine::Texture* previousSecondary = secondaryShared ? secondaryMaterial->get_mainTexture() : nullptr;
    QualityTier* quality = QualityTier::get_Instance();
    const char* suffix = Live(quality) && quality->screenTier == QualityTier::kSmallScreen ? character_texts::kLowQualitySuffix : character_texts::kHighQualitySuffix;
    FenraEngine::Texture* primary = LoadOutfitTexture(primaryTexturePathFormat, stats, suffix);
    FenraEngine::Texture* secondary = LoadOutfitTexture(secondaryTexturePathFormat, stats, suffix);
    if (primaryShared)
    {
        primaryMaterial->SetTexture(property, primary);
        // Compares against what the material holds after the assignment, so a failed load, which
        // assigns null, also releases the old texture.
        UnloadWhenReplaced(previousPrimary, primaryMaterial->GetTexture(property));
    }
    if (secondaryShared)
    {
        secondaryMaterial->set_mainTexture(secondary);
        UnloadWhenReplaced(previousSecondary, secondaryMaterial->get_mainTexture());
    }
}

void CharacterSet::ActivateOnly(int32_t index)
{
    // The list is used without a null check; SelectCharacter has already returned if it is null or
    // empty.
    for (int32_t i = 0; i < characters->get_Count(); ++i)
    {
        Character* character = characters->get_Item(i);
        if (!Live(character))
            continue;
        const bool selected = i == index;
        character->get_gameObject()->SetActive(selected);
        if (selected && Live(character->animator))
        {
            // The object is activated first, then the start state is entered with no fade and the
            // animator is updated by zero seconds, so no animation time passes during a selection.
            character->animator->CrossFade(Text(character_texts::kStartState), 0.0f);
            character->animator->Update(0.0f);
        }
        // Sets every renderer found under the character, which overrides an earlier
        // SetRenderersEnabled call on it.
        for (FenraEngine::Renderer* renderer : *character->GetComponentsInChildren<FenraEngine::Renderer>(true))
            renderer->set_enabled(selected);
    }
}

void CharacterSet::ApplyStats(CharacterStats* stats)
{
    if (Live(chain))
        chain->SetWidth(stats->chainWidth);
    if (Live(body))
        body->set_gravityScale(stats->gravityScale);
}

void CharacterSet::ResetToDefault()
{
    // Selecting does not touch pose or poseVariant, so they are reset separately. The next
    // UpdateAnimation that gets past its guards derives them from the player again.
    SelectCharacter(0);
    poseVariant = 0;
    pose = kDefaultPose;
}

// Uses the points of the CharacterAttachPoints singleton at selection time, whereas
// FollowAttachPoints later uses the character's own points each frame.
void CharacterSet::AlignToSharedPoint(Transform* anchor, int32_t kind)
{
    CharacterAttachPoints* points = CharacterAttachPoints::get_Instance();
    if (Live(points))
        MoveTo(anchor, points->GetAttachPoint(kind));
}

void CharacterSet::RestoreSelection()
{
    // A set without characters keeps its index as written.
    if (characters == nullptr || characters->get_Count() == 0)
        return;
    PlayerData* data = RunStats::GetData();
    SelectCharacter(data->selectedCharacter);
    GoalManager* goals = GoalManager::get_Instance();
    // IsUnlocked is also false for an index without a character, so GetCurrent is tested to leave
    // such an index alone. The goal manager is tested because without it the level would count as
    // 0, and a saved character with a higher unlock level would be replaced by the first one.
    if (Live(goals) && GetCurrent() != nullptr && !IsUnlocked(currentIndex))
    {
        SelectCharacter(0);
        // SelectCharacter writes the saved index only while RunStats is live; this write covers
        // the other case.
        data->selectedCharacter = 0;
    }
    // Sent after the fallback, so the event carries the index that is really in effect.
    if (AnalyticsEvents* analytics = AnalyticsEvents::get_Instance(); Live(analytics))
        analytics->SendCharacterEvent(currentIndex);
}

void CharacterSet::Initialise()
{
    animatorParameterHashes = orrery::ArrayOf<int32_t>::New(kParameterCount);
    // Slot numbers follow the order of kParameterNames, so a new parameter needs its name,
    // kParameterCount and its use in ApplyAnimatorParameters changed together.
    for (int32_t slot = 0; slot < kParameterCount; ++slot)
        (*animatorParameterHashes)[slot] = FenraEngine::Animator::StringToHash(Text(character_texts::kParameterNames[slot]));
    if (FenraEngine::Animator* animator = GetCurrentAnimator(); Live(animator))
        animator->get_gameObject()->SetActive(true);
    StartCoroutine(IdleVariantRoutine());
}

void CharacterSet::UpdateAnimation()
{
    // PoseFromPlayer, ApplyAnimatorParameters and FollowAttachPoints use player without checking
    // it and rely on this test. At a time scale of zero the pose and anchors stay as they were.
    if (!FenraEngine::Application::get_isPlaying() || FenraEngine::Time::get_timeScale() <= 0.0f || !Live(player))
        return;
    PoseFromPlayer();
    Character* character = GetCurrent();
    if (!Live(character))
        return;
    if (Live(character->animator))
        ApplyAnimatorParameters(character->animator);
    FollowAttachPoints(character);
}

void CharacterSet::PoseFromPlayer()
{
    const float accel = player->accelSmoothed;
    // Negative acceleration selects variant 2 in the states that use this value: riding at low
    // acceleration, grinding and airborne.
    const int32_t fallVariant = accel < 0.0f ? 2 : 0;
    switch (player->state)
    {
    case BoardState::Stopped: pose = 9, poseVariant = 0; break;
    case BoardState::Riding:
        // Steps of one twelfth, tested from the highest down with strict comparisons. An
        // acceleration of 0.3 is above 0.25 but not above 0.333, so it gives pose 2; exactly 0.25
        // gives pose 3; -0.2 gives pose 0 with variant 2.
        if (accel > 4.0f / 12.0f)
            pose = 1, poseVariant = 1;
        else if (accel > 3.0f / 12.0f)
            pose = 2, poseVariant = 0;
        else if (accel > 2.0f / 12.0f)
            pose = 3, poseVariant = 0;
        else if (accel > 1.0f / 12.0f)
            pose = 4, poseVariant = 0;
        else
            pose = 0, poseVariant = fallVariant;
        break;
    case BoardState::Grinding: pose = 7, poseVariant = fallVariant; break;
    case BoardState::Airborne: pose = 5, poseVariant = fallVariant; break;
    case BoardState::Flipping: pose = 6, poseVariant = 1; break;
    case BoardState::Tumbling: pose = 8, poseVariant = 3; break;
    case BoardState::Gliding: pose = 10, poseVariant = 4; break;
    case BoardState::WallRiding: pose = 11, poseVariant = 1; break;
    // An unlisted state keeps the pose and variant of the previous frame.
    default: break;
    }
}

void CharacterSet::ApplyAnimatorParameters(FenraEngine::Animator* animator)
{
    // The argument is a slot in kParameterNames, not a pose number: slot 0 is Airborne and is true
    // for pose 5. As pose holds one value, at most one of the pose flags is true, and poses 0 to 4
    // leave them all false.
    const auto id = [this](int32_t slot) { return (*animatorParameterHashes)[slot]; };
    const bool wallHoldAllowed = Live(player->board) && player->board->wallHoldAllowed;
    animator->SetFloat(id(8), player->accelSmoothed);
    animator->SetBool(id(0), pose == 5);
    animator->SetBool(id(1), pose == 6);
    animator->SetBool(id(2), pose == 10);
    animator->SetBool(id(3), pose == 7);
    animator->SetBool(id(4), pose == 8);
    animator->SetBool(id(5), pose == 9);
    // The parameter is the inverse of the board's flag, so a missing board counts as locked.
    animator->SetBool(id(6), !wallHoldAllowed);
    animator->SetBool(id(7), pose == 11);
    animator->SetFloat(id(9), static_cast<float>(poseVariant));
}

void CharacterSet::FollowAttachPoints(Character* character)
{
    MoveTo(bodyAnchor, character->GetAttachPoint(CharacterAttachPoints::kBodyPoint));
    MoveTo(boardAnchor, character->GetAttachPoint(CharacterAttachPoints::kBoardPoint));
    const bool crashObjectBroken = Live(player->crashObject) && player->crashObject->broken;
    Transform* held = HeldTransform(player->heldItem);
    Transform* point = character->GetAttachPoint(CharacterAttachPoints::kHeldItemPoint);
    // Once the crash object is broken the item is no longer carried along and keeps its last
    // position. The body and board anchors have already been moved by then.
    if (crashObjectBroken || held == nullptr || !Live(point))
        return;
    held->set_position(point->get_position());
    held->set_rotation(point->get_rotation());
}

orrery::Enumerator CharacterSet::IdleVariantRoutine()
{
    while (true)
    {
        auto* wait = orrery::New<FenraEngine::WaitForSeconds>();
        wait->Construct(FenraEngine::Random::Range(kIdleWaitMin, kIdleWaitMax));
        co_yield wait;
        // The animator is looked up after the wait, so a character selected during those one to
        // three seconds gets the new variant. The loop has no end of its own and simply skips a
        // round without a live animator.
        if (FenraEngine::Animator* animator = GetCurrentAnimator(); Live(animator))
            animator->SetFloat(Text(character_texts::kIdleVariantParameter),
                               static_cast<float>(FenraEngine::Random::Range(0, kIdleVariantCount)));
    }
}
}
