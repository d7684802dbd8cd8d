/*
 * Prepares, shows and opens a container with a weighted reward table. Prepare lays the weights of
 * both groups end to end, and PickReward draws against that running sum. Activate sets model,
 * position and colour set on each enable, OnTouch lets one touch through to Open, and
 * ResetContainer undoes the changes on disable. A reset forgets a reward chosen in advance, and
 * Activate reads the dropped flag, so a caller sets both after disabling the object and before
 * enabling it again. The coloured materials live in statics shared by the containers.
 */
#include "Game/World/RewardContainer.h"

#include "Game/Flow/GameController.h"
#include "Game/Flow/MethodDelegate.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/VertexGradient.h"
#include "Game/Services/PluginBridges.h"
#include "Game/Util/DebugSettings.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/World/BreakableObject.h"
#include "Game/World/EffectTable.h"
#include "Game/World/RewardTexts.h"
#include "Game/World/SurfaceRegistry.h"
#include "Game/World/TerrainManager.h"
#include "Kits/SoundEngine/Kit/SoundEngine.h"
#include "Kits/Tween/Tweens.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
using FenraEngine::Vector2;
using FenraEngine::Vector3;

namespace
{
float EvaluateCurveOr(FenraEngine::AnimationCurve* curve, float t, float fallback)
{
    return curve != nullptr ? curve->Evaluate(t) : fallback;
}

// A uniform draw kept within its ends: the engine's draw can round just past
// them, which would miss the entry whose cumulative weight is the end itself.
float DrawBetween(float from, float to)
{
    if (from >= to)
        return from;
    return FenraEngine::Mathf::Clamp(FenraEngine::Random::Range(from, to), from, to);
}

bool SharedMaterialsExist()
{
    orrery::ArrayOf<FenraEngine::Material*>* materials = RewardContainer::GetStatics().sharedMaterials;
    return materials != nullptr && materials->GetLength() > 0;
}
}

void RewardContainer::Construct()
{
    SetContentDefaults();
    TerrainObject::Construct();
}

void RewardContainer::Prepare()
{
    groupZero = RewardList::New();
    groupOne = RewardList::New();
    if (rewards != nullptr)
        for (RewardEntry* entry : *rewards)
        {
            if (entry == nullptr)
                continue;
            if (entry->group == kGroupZero)
                groupZero->Add(entry);
            else if (entry->group == kGroupOne)
                groupOne->Add(entry);
        }
    const int32_t models = containers != nullptr ? containers->GetLength() : 0;
    // Runs parallel to containers, so containerIndex selects a model and its breakable alike.
    breakables = orrery::ArrayOf<BreakableObject*>::New(models);
    for (int32_t i = 0; i < models; ++i)
        if (FenraEngine::GameObject* model = (*containers)[i]; Live(model))
            (*breakables)[i] = Live(model->GetComponent<BreakableObject>());
    // Group zero comes first, so each group covers one unbroken stretch of the running sum.
    // Weights 1 and 3 in group zero and 2 in group one give cumulative weights 1, 4 and 6, with
    // groupZeroWeight 4 and totalWeight 6.
    allRewards = RewardList::New();
    for (RewardEntry* entry : *groupZero)
        allRewards->Add(entry);
    for (RewardEntry* entry : *groupOne)
        allRewards->Add(entry);
    float sum = 0.0f;
    for (RewardEntry* entry : *allRewards)
    {
        sum += entry->weight;
        entry->cumulativeWeight = sum;
    }
    totalWeight = sum;
    groupZeroWeight = groupZero->get_Count() > 0 ? groupZero->get_Item(groupZero->get_Count() - 1)->cumulativeWeight : 0.0f;
    cachedTransform = get_transform();
    body = Live(get_gameObject()->GetComponent<FenraEngine::Rigidbody2D>());
    // In play, materials made by one container serve the others; outside play they are rebuilt
    // from the current colours.
    if (FenraEngine::Application::get_isPlaying() && SharedMaterialsExist())
        return;
    GenerateMaterials();
}

// Draws a point on the running sum and returns the first entry whose cumulative weight reaches it.
// With cumulative weights 1, 4 and 6, group zero draws from 0 to 4 and group one from 4 to 6; a
// draw of 2.5 yields the second entry and 5 the third. An empty group's range shrinks to a point,
// and the pick falls to an entry of the other group.
RewardEntry* RewardContainer::PickReward(int32_t group)
{
    if (allRewards == nullptr || allRewards->get_Count() == 0)
        return nullptr;
    float x;
    if (group == kGroupZero)
        x = DrawBetween(0.0f, groupZeroWeight);
    else if (group == kGroupOne)
        x = DrawBetween(groupZeroWeight, totalWeight);
    else
        x = DrawBetween(0.0f, totalWeight);
    for (RewardEntry* entry : *allRewards)
        if (entry->cumulativeWeight >= x)
            return entry;
    return allRewards->get_Item(0);
}

void RewardContainer::PickAndKeepReward(int32_t group)
{
    chosenReward = PickReward(group);
    rewardChosen = true;
}

// Marks the choice as made even for a null entry, in which case Open gives out nothing.
void RewardContainer::SetReward(RewardEntry* entry)
{
    chosenReward = entry;
    rewardChosen = true;
}

// Wraps the object in a fresh entry outside the weighted table, with the default count. The plant
// state is saved so that the next ResetContainer can restore it.
void RewardContainer::SetRewardType(FenraEngine::GameObject* reward)
{
    SavePlantState();
    auto* entry = orrery::New<RewardEntry>();
    entry->Construct();
    entry->reward = reward;
    SetReward(entry);
}

void RewardContainer::SelectContainer(int32_t index)
{
    containerIndex = index;
    if (containers == nullptr)
        return;
    for (int32_t i = 0; i < containers->GetLength(); ++i)
        if (FenraEngine::GameObject* model = (*containers)[i]; Live(model))
            model->SetActive(i == index);
}

void RewardContainer::SelectRandomContainer()
{
    const int32_t models = containers != nullptr ? containers->GetLength() : 0;
    SelectContainer(models > 0 ? FenraEngine::Random::Range(0, models) : 0);
}

void RewardContainer::MakeDynamic(Vector2 velocity)
{
    if (!Live(body))
        return;
    body->set_bodyType(FenraEngine::RigidbodyType2D::Dynamic);
    body->set_velocity(velocity);
}

void RewardContainer::Activate()
{
    FenraEngine::Transform* own = Live(cachedTransform) ? cachedTransform : get_transform();
    const Vector3 position = own->get_position();
    if (SurfaceRegistry::AnyAreaAt(position.x))
    {
        if (Live(plantOnTerrain))
            plantOnTerrain->set_enabled(false);
        SelectContainer(0);
        // A dropped container keeps its position, because the drop routine moves it and makes it a
        // body near the water. A placed one over an area of height 2 goes to y 1.
        if (!dropped)
        {
            // Placed over water: it sinks in as a body.
            own->set_position(Vector3(position.x, SurfaceRegistry::GetAreaHeightAt(position.x) - 1.0f, 0.1f));
            MakeDynamic(Vector2(0.0f, 0.0f));
        }
    }
    else
    {
        if (dropped)
            SelectContainer(0);
        else
            SelectRandomContainer();
        if (Live(plantOnTerrain) && !plantDisabled)
            plantOnTerrain->set_enabled(true);
    }
    if (!FenraEngine::Application::get_isPlaying() || !SharedMaterialsExist())
        GenerateMaterials();
    ApplyColourSet(dropped ? 1 : 0);
    opened = false;
    // The same scale as the flare at t 0, so a reused container does not keep the last scale of an
    // earlier flare.
    if (Live(flareTransform))
        flareTransform->set_localScale(Vector3::get_one() * EvaluateCurveOr(flareScaleCurve, 0.0f, 1.0f));
}

// The set indexes the materials and the gradient colours alike; an array too short for it leaves
// the current look in place.
void RewardContainer::ApplyColourSet(int32_t set)
{
    orrery::ArrayOf<FenraEngine::Material*>* materials = GetStatics().sharedMaterials;
    if (materials != nullptr && set < materials->GetLength() && renderers != nullptr)
        for (FenraEngine::Renderer* renderer : *renderers)
            if (Live(renderer))
                renderer->set_sharedMaterial((*materials)[set]);
    if (Live(gradient) && gradientColours != nullptr && set < gradientColours->GetLength())
    {
        const FenraEngine::Color tint = (*gradientColours)[set];
        gradient->SetColors(tint.r, tint.g, tint.b, tint.a);
    }
}

// Without a list, or with an empty one, the container opens in no state.
bool RewardContainer::InOpenState()
{
    if (openStates == nullptr)
        return false;
    const int32_t state = GameController::GetStatics().state;
    for (int32_t allowed : *openStates)
        if (allowed == state)
            return true;
    return false;
}

void RewardContainer::OnTouch(FenraEngine::Collider2D* other)
{
    if (opened || !Live(other) || !other->CompareTag(Text(texts::kPlayerTag)) || !InOpenState())
        return;
    // Set before Open runs, so further contacts are ignored until the next Activate.
    opened = true;
    Open();
}

BreakableObject* RewardContainer::ActiveBreakable()
{
    if (breakables == nullptr || containerIndex < 0 || containerIndex >= breakables->GetLength())
        return nullptr;
    return Live((*breakables)[containerIndex]);
}

void RewardContainer::Open()
{
    if (openedStat != nullptr)
        openedStat->Add(1);
    const Vector3 position = cachedTransform->get_position();
    const SurfaceHit below = TerrainManager::GetSurfacePoint(position.x, position.y);
    if (below.heightAbove > kAboveGroundHeight)
    {
        FenraEngine::Debug::Log(Text(reward_texts::kOpenedAboveGround + std::to_string(below.heightAbove)));
        if (openedAboveGroundStat != nullptr)
            openedAboveGroundStat->Add(1);
    }
    HapticPluginBridge::Play(kOpenHaptic);
    if (BreakableObject* breakable = ActiveBreakable())
    {
        PlayerController* player = Live(PlayerController::get_Instance());
        FenraEngine::Transform* rider = player != nullptr ? player->get_transform() : nullptr;
        // Diagonally forward and up along the player's own axes, so it turns with a tilted player;
        // an unrotated one gives (1, 1), the same as the fallback.
        const Vector3 direction = rider != nullptr ? rider->get_right() + rider->get_up() : Vector3(1.0f, 1.0f, 0.0f);
        breakable->Shatter(Vector2(direction.x, direction.y));
    }
    // The tween belongs to this object, which lets ResetContainer cancel it. FlareStep is bound by
    // its name as text, so a rename has to change both places.
    FenraTween::Tweens::Value(get_gameObject(),
                              MethodDelegate<FenraEngine::Events::FenraAction<float>>(this, "FlareStep", 1), 0.0f, 1.0f,
                              flareDuration);
    if (!rewardChosen)
        chosenReward = PickReward(kAnyGroup);
    if (DebugSettings::IsLogging())
        FenraEngine::Debug::Log(orrery::String::New(reward_texts::kContainerOpened));
    FenraSound::SoundEngine::PostEvent(orrery::String::New(reward_texts::kContainerSound), get_gameObject());
    if (chosenReward == nullptr || !Live(chosenReward->reward))
        return;
    if (EffectTable* table = Live(EffectTable::get_Instance()))
        table->SpawnNamed(chosenReward->reward, chosenReward->count.Random(), position, kRewardBurstDuration,
                          kRewardBurstSpeed);
}

// Without curves the scale stays at 1 and the blend follows t directly.
void RewardContainer::FlareStep(float t)
{
    if (Live(flareTransform))
        flareTransform->set_localScale(Vector3::get_one() * EvaluateCurveOr(flareScaleCurve, t, 1.0f));
    if (Live(gradient))
        gradient->SetBlend(EvaluateCurveOr(flareBlendCurve, t, t));
}

// Can run twice in a row, on a restart and then on disable: the cleared flag keeps the second run
// from restoring the plant state again.
void RewardContainer::ResetContainer()
{
    if (plantStateSaved)
    {
        plantStateSaved = false;
        plantDisabled = false;
        if (Live(plantOnTerrain))
            plantOnTerrain->set_enabled(plantWasEnabled);
    }
    if (BreakableObject* breakable = ActiveBreakable())
        breakable->Break();
    // chosenReward keeps its old pointer; if this flag stayed set, Open would hand out the
    // previous choice again.
    rewardChosen = false;
    FenraTween::Tweens::Cancel(get_gameObject());
    if (Live(body))
        body->set_bodyType(FenraEngine::RigidbodyType2D::Kinematic);
}

// The first save holds until ResetContainer. Saving again after DisablePlantOnTerrain would record
// the disabled state as the one to restore.
void RewardContainer::SavePlantState()
{
    if (plantStateSaved)
        return;
    plantStateSaved = true;
    if (Live(plantOnTerrain))
        plantWasEnabled = plantOnTerrain->get_enabled();
}

// The flag is needed besides the switch, because Activate would otherwise turn plantOnTerrain on
// again over land.
void RewardContainer::DisablePlantOnTerrain()
{
    SavePlantState();
    plantDisabled = true;
    if (Live(plantOnTerrain))
        plantOnTerrain->set_enabled(false);
}

// Takes in inactive children, so models hidden by SelectContainer receive the colour set too.
void RewardContainer::GetMeshRenderers()
{
    renderers = get_gameObject()->GetComponentsInChildren<FenraEngine::Renderer>(true);
}

// Copies baseMaterial once per colour, in the order of colours, so the array index is the colour
// set: 0 for placed containers, 1 for dropped ones. Without a base material or colours the shared
// array stays as it was.
void RewardContainer::GenerateMaterials()
{
    if (!Live(baseMaterial) || colours == nullptr)
        return;
    const int32_t sets = colours->GetLength();
    auto* materials = orrery::ArrayOf<FenraEngine::Material*>::New(sets);
    orrery::String* property = orrery::String::New(reward_texts::kColorProperty);
    for (int32_t i = 0; i < sets; ++i)
    {
        auto* material = orrery::New<FenraEngine::Material>();
        material->Construct(baseMaterial);
        material->SetColor(property, (*colours)[i]);
        (*materials)[i] = material;
    }
    GetStatics().sharedMaterials = materials;
}
}
