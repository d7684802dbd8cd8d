/*
 * Lays background scenery end to end ahead of the camera and blends the biome weights as the
 * camera crosses it. Awake clones the tiles and caches the camera, and Start settles the first
 * area. From then on Update extends the chain when the view nears nextSwitchX, reveals the newly
 * placed area, retires the one left behind and refreshes the weights, in that order. previousIndex
 * is the area being left, currentIndex the one placed last, and activeIndex the one the camera has
 * actually reached. The queries by x read the same area bounds and blendWidth.
 */
#include "Game/World/BiomeList.h"

#include <algorithm>

#include "Game/Flow/GameController.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/UI/GameHUD.h"
#include "Game/Util/Live.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/WorldTexts.h"
#include "Kits/SoundEngine/Kit/SoundEngine.h"
#include "Kits/UIKit/Element.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
using FenraEngine::Object;
using FenraEngine::Vector3;

namespace
{
float Clamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

// The cast is unchecked, so the argument must be a component; null is skipped.
void Activate(Object* component, bool active)
{
    if (Live(component))
        static_cast<FenraEngine::Component*>(component)->get_gameObject()->SetActive(active);
}

void PlaceTile(ScenerySection* tile, Vector3 localPosition)
{
    // Position and pieces are set before the tile is activated, so a reused tile does not show up
    // at its old place.
    orrery::NullCheck(tile)->get_transform()->set_localPosition(localPosition);
    tile->ResetPieces();
    tile->get_gameObject()->SetActive(true);
}

float TileWidth(ScenerySection* tile)
{
    return orrery::NullCheck(tile)->width;
}
}

void BiomeList::Construct()
{
    SetContentDefaults();
    Singleton::Construct();
}

BiomeArea* BiomeList::AreaAt(int32_t index)
{
    // Out-of-range indices, -1 included, give null, which lets callers probe a stored or computed
    // index directly.
    return index >= 0 && index < AreaCount() ? areas->get_Item(index) : nullptr;
}

Biome* BiomeList::BiomeOf(int32_t index)
{
    BiomeArea* area = AreaAt(index);
    return area != nullptr ? area->biome : nullptr;
}

float BiomeList::CameraX()
{
    return Live(cameraTransform) ? cameraTransform->get_localPosition().x : 0.0f;
}

void BiomeList::Awake()
{
    if (FenraEngine::Camera* main = FenraEngine::Camera::get_main(); Live(main))
        cameraTransform = main->get_transform();
    const int32_t count = AreaCount();
    weights = orrery::ArrayOf<BiomeWeight*>::New(count);
    // One record per area, in list order: GetWeightsAt and GetBackgroundOffsetAt pair records with
    // areas by index.
    for (int32_t i = 0; i < count; ++i)
        (*weights)[i] = BiomeWeight::New(BiomeOf(i), 0.0f);
    CameraController* camera = CameraController::get_Instance();
    if (Live(camera))
        viewWidth = camera->GetViewPoint(sceneryDepth).get_size().x;
    // Has to happen before the first switch, since NextTileCopy needs the pair made here. A null
    // entry in the list fails the check.
    for (int32_t i = 0; i < count; ++i)
        orrery::NullCheck(AreaAt(i))->SetUpTiles();
    if (Live(camera))
        viewCamera = camera->GetComponent<FenraEngine::Camera>();
    if (FenraEngine::GameObject* target = FenraEngine::GameObject::Find(Text(world_texts::kFadeTargetName));
        Live(target))
        fadeTarget = target->get_transform();
}

void BiomeList::Start()
{
    GoalManager* goals = GoalManager::get_Instance();
    GoalLevel* level = Live(goals) ? goals->GetCurrentLevel() : nullptr;
    if (Live(level))
    {
        level->ClearUnreachedSteps();
        level->RewindToFirstUnreached();
    }
    PlayerData* data = RunStats::GetData();
    startIndex = data->currentBiome;
    // A pending previousBiome takes precedence over currentBiome. It is moved back into
    // currentBiome and cleared to -1, so it applies to one start only.
    if (data->previousBiome != -1)
    {
        startIndex = data->previousBiome;
        data->currentBiome = data->previousBiome;
        data->previousBiome = -1;
    }
    // A stored index the list does not hold (a save of a larger list) starts in the first area.
    if (AreaAt(startIndex) == nullptr)
        startIndex = 0;
    // Still null after falling back to 0: the first entry is missing or the list is empty, and
    // there is nothing to set up.
    if (AreaAt(startIndex) == nullptr)
        return;
    if (!AreaAt(startIndex)->enabled)
    {
        // No break, so the last unlocked area in the list wins. IsUnlocked is false for disabled
        // areas; if none qualifies, the index stays on the disabled one and the error below is
        // logged.
        for (int32_t i = 0; i < AreaCount(); ++i)
            if (orrery::NullCheck(AreaAt(i))->IsUnlocked())
                startIndex = i;
        if (!AreaAt(startIndex)->enabled)
            FenraEngine::Debug::LogError(Text(world_texts::kStartAreaDisabled));
    }
    // All three indices begin on the start area, so the first switch treats it as the area being
    // left.
    currentIndex = previousIndex = activeIndex = startIndex;
    // False keeps this entry out of the saved totals; it counts for the run only.
    CountBiomeEntry(startIndex, false);
    for (int32_t i = 0; i < AreaCount(); ++i)
    {
        BiomeArea* area = orrery::NullCheck(AreaAt(i));
        const bool isStart = i == startIndex;
        area->get_gameObject()->SetActive(isStart);
        area->visible = isStart;
        // The start area counts as revealed already, so RevealCurrentArea does not announce it or
        // place its entry zone.
        area->revealed = isStart;
        if (Live(area->startObject))
            area->startObject->SetActive(isStart);
        area->SetWeight(isStart ? 1.0f : 0.0f);
        if (isStart && Live(area->mainTile))
        {
            FenraEngine::Transform* tile = area->mainTile->get_transform();
            const Vector3 local = tile->get_localPosition();
            tile->set_position(Vector3(0.0f, local.y, local.z));
        }
    }
    UpdateWeights();
}

void BiomeList::Update()
{
    if (AreaCount() == 0)
        return;
    UpdateFade();
    // These weights are the ones set on the previous frame, as UpdateWeights runs further down.
    // AreaAt gives null for a list shorter than three.
    for (int32_t i = 0; i < 3; ++i)
        if (BiomeArea* area = AreaAt(i))
            FenraSound::SoundEngine::SetGlobalParameter(Text(world_texts::kBiomeSoundParameters[i]), area->GetWeight());
    const bool zen = IsZenModeOn();
    GoalManager* goals = GoalManager::get_Instance();
    if (!zen && Live(goals) && !goals->IsSetFinished())
        if (GoalLevel* level = goals->GetCurrentLevel(); Live(level))
            level->MarkPassedSteps();
    // CameraX plus half the view width is the right edge of the view. With nextSwitchX 3000 and
    // viewWidth 800 the switch comes at x = 2600, just before the end of the placed scenery would
    // show.
    if (CameraX() >= nextSwitchX - viewWidth * 0.5f)
        SwitchScenery();
    // Follows the switch because PlaceNextScenery may just have set a new revealX and cleared
    // revealed.
    RevealCurrentArea();
    RetirePreviousArea();
    UpdateWeights();
    // Happens once: the flag stays set, so the list is not walked again after the start objects
    // are hidden.
    if (!startObjectsHidden && Live(cameraTransform) &&
        cameraTransform->get_position().x >= startObjectHideX)
    {
        startObjectsHidden = true;
        for (BiomeArea* area : *areas)
            if (Live(area) && Live(area->startObject))
                area->startObject->SetActive(false);
    }
}

void BiomeList::SwitchScenery()
{
    const int32_t placedBefore = previousIndex;
    // Must precede the choice below: the picking methods read previousIndex as the area to
    // continue from.
    previousIndex = currentIndex;
    BiomeStep* step = nullptr;
    int32_t next;
    PlayerData* data = RunStats::GetData();
    GoalManager* goals = GoalManager::get_Instance();
    // While this count is positive the current area is repeated. The first placement does not use
    // up a repeat, as hasPlaced is still false then.
    if (data->entry129 >= 1)
    {
        next = previousIndex;
        if (hasPlaced)
            --data->entry129;
    }
    else if (!Live(goals) || goals->IsSetFinished())
        next = PickRandomUnlocked();
    else
        next = ChooseNextArea(step);
    // An index with no area behind it becomes a repeat of the current area, which needs no
    // transition tile.
    if (AreaAt(next) == nullptr)
        next = previousIndex;
    if (!PlaceNextScenery(next, previousIndex, step))
    {
        // The switch is tried again next frame from the same state.
        previousIndex = placedBefore;
        return;
    }
    currentIndex = next;
    hasPlaced = true;
}

void BiomeList::RevealCurrentArea()
{
    // Acts once for each transition, when the camera reaches the middle of the transition tile.
    // Extending an area by another copy leaves revealed set, so the title, entry zone and counters
    // are not repeated.
    BiomeArea* area = AreaAt(currentIndex);
    if (area == nullptr || area->revealed || CameraX() < area->revealX)
        return;
    area->revealed = true;
    PlayerData* data = RunStats::GetData();
    Biome* biome = area->biome;
    // The title is shown only for an area further along the list than the stored record, which
    // never moves back here.
    if (currentIndex > data->furthestBiome)
    {
        if (GameHUD* hud = GameHUD::get_Instance(); Live(hud))
            hud->ShowBiomeTitle(biome);
        data->furthestBiome = currentIndex;
    }
    TerrainManager* terrain = TerrainManager::get_Instance();
    if (Live(biome) && Live(biome->entryZone) && Live(terrain))
        terrain->PlaceCustomSequence(biome->entryZone);
    data->currentBiome = currentIndex;
    // Moves only now, not at placement, so SelectBiome compares with the area the camera has
    // reached rather than the one waiting ahead.
    activeIndex = currentIndex;
    CountBiomeEntry(currentIndex, true);
}

void BiomeList::RetirePreviousArea()
{
    BiomeArea* area = AreaAt(previousIndex);
    if (area == nullptr)
        return;
    const float x = CameraX();
    // Two separate limits: the weight goes on fading for blendWidth past the end, while the object
    // is switched off as soon as the left edge of the view has passed the end.
    if (area->visible && x >= area->endX + blendWidth)
        area->visible = false;
    if (area->get_gameObject()->get_activeSelf() && x >= area->endX + viewWidth * 0.5f)
        area->get_gameObject()->SetActive(false);
}

int32_t BiomeList::ChooseNextArea(BiomeStep*& step)
{
    // Stays null on the paths that do not come from a goal level, and PlaceNextScenery then has no
    // step to update.
    step = nullptr;
    if (IsZenModeOn())
        return NextUnlockedAfterPrevious();
    GameModeList* modes = GameModeList::get_Instance();
    // A running mode keeps the player in the same area, so its scenery simply repeats.
    if (Live(modes) && modes->IsModeRunning())
        return previousIndex;
    GoalManager* goals = GoalManager::get_Instance();
    GoalLevel* level = Live(goals) ? goals->GetCurrentLevel() : nullptr;
    return Live(level) ? level->NextStepArea(&step) : NextUnlockedAfterPrevious();
}

int32_t BiomeList::NextUnlockedAfterPrevious()
{
    const int32_t count = AreaCount();
    // Counts up to and including count, so the previous area is itself tried last. With three
    // areas and previousIndex 2 the order is 0, 1, 2. An empty list skips the loop and its modulo
    // by zero.
    for (int32_t n = 1; n <= count; ++n)
    {
        const int32_t i = (previousIndex + n) % count;
        if (orrery::NullCheck(AreaAt(i))->IsUnlocked())
            return i;
    }
    return previousIndex;
}

int32_t BiomeList::PickRandomUnlocked()
{
    GoalManager* goals = GoalManager::get_Instance();
    GoalLevel* level = Live(goals) ? goals->GetCurrentLevel() : nullptr;
    orrery::List<Biome*>* requested = Live(level) ? level->GetRequestedBiomes() : nullptr;
    const int32_t asked = requested != nullptr ? requested->get_Count() : 0;
    // The draw is used only for one or two requested biomes; otherwise the areas follow list
    // order.
    if (asked == 0 || asked >= 3)
        return NextUnlockedAfterPrevious();
    // A requested biome counts double. With three unlocked areas and one requested the total is 4,
    // giving it a chance of 2 in 4 and the others 1 in 4 each.
    const auto weightOf = [&](BiomeArea* area) { return requested->Contains(area->biome) ? 2.0f : 1.0f; };
    float total = 0.0f;
    for (BiomeArea* area : *areas)
        if (orrery::NullCheck(area)->IsUnlocked())
            total += weightOf(area);
    if (total == 0.0f)
        return previousIndex;
    const float r = FenraEngine::Random::Range(0.0f, total);
    float sum = 0.0f;
    int32_t last = previousIndex;
    for (int32_t i = 0; i < AreaCount(); ++i)
    {
        BiomeArea* area = AreaAt(i);
        if (!area->IsUnlocked())
            continue;
        sum += weightOf(area);
        last = i;
        if (r <= sum)
            return i;
    }
    // Reached if the running sum ends below r; the last unlocked area then takes the draw.
    return last;
}

bool BiomeList::PlaceNextScenery(int32_t next, int32_t previous, BiomeStep* step)
{
    BiomeArea* entered = orrery::NullCheck(AreaAt(next));
    BiomeArea* left = orrery::NullCheck(AreaAt(previous));
    // Same area again: the other copy goes directly behind the end. With endX 1000 and a width of
    // 400 its centre is 1200 and endX becomes 1400. startX stays, so the area just grows longer.
    if (next == previous)
    {
        ScenerySection* tile = entered->NextTileCopy();
        const Vector3 local = tile->get_transform()->get_localPosition();
        PlaceTile(tile, Vector3(entered->endX + TileWidth(tile) * 0.5f, local.y, local.z));
        if (step != nullptr)
        {
            step->reached = false;
            // Taken before endX is advanced, so the step switches where the new copy begins.
            step->switchX = entered->endX;
        }
        entered->endX += TileWidth(tile);
    }
    else
    {
        ScenerySection* transition = entered->GetTransitionTile(left);
        // Tested before anything is moved or activated, so a failure leaves both areas as they
        // were and SwitchScenery only has to restore previousIndex.
        if (!Live(transition))
            return false;
        blendWidth = entered->blendDistance;
        entered->get_gameObject()->SetActive(true);
        const float transitionWidth = TileWidth(transition);
        const Vector3 transitionLocal = transition->get_transform()->get_localPosition();
        PlaceTile(transition, Vector3(left->endX + transitionWidth * 0.5f, transitionLocal.y, transitionLocal.z));
        // Shows the chosen transition tile and hides the entered area's other ones, which may
        // remain from an earlier entry.
        if (entered->transitions != nullptr)
            for (BiomeTransition* other : *entered->transitions)
                if (other != nullptr)
                    Activate(other->tile, Object::op_Equality(other->tile, transition));
        // The very first placement uses the main tile; later ones alternate so that a copy still
        // in view is not pulled away.
        ScenerySection* tile = hasPlaced ? entered->NextTileCopy() : entered->mainTile;
        const Vector3 main = orrery::NullCheck(entered->mainTile)->get_transform()->get_localPosition();
        const float mainWidth = TileWidth(entered->mainTile);
        PlaceTile(tile, Vector3(left->endX + transitionWidth + mainWidth * 0.5f, main.y, main.z));
        if (step != nullptr)
        {
            step->reached = false;
            step->switchX = left->endX + transitionWidth * 0.5f;
        }
        // With left->endX 1000, a transition of 200 and a main tile of 400, the transition is
        // centred on 1100 and the tile on 1400; startX is 1200, endX 1600 and revealX 1100.
        entered->startX = left->endX + transitionWidth;
        entered->endX = entered->startX + mainWidth;
        entered->revealX = left->endX + transitionWidth * 0.5f;
        entered->revealed = false;
    }
    entered->visible = true;
    nextSwitchX = entered->endX;
    return true;
}

bool BiomeList::RampWeight(BiomeArea* area, float x, float& weight)
{
    // Rises over the distance w before startX, holds 1 up to endX, then falls over w. With w 2000,
    // startX 5000 and endX 9000, x = 4000 and x = 10000 both give 0.5. Outside that span it
    // returns false and leaves weight unset, so callers must not read it.
    const float w = blendWidth;
    if (x > area->startX - w && x <= area->endX)
    {
        weight = Clamp01(w > 0.0f ? (x - (area->startX - w)) / w : 1.0f);
        return true;
    }
    // With w at 0 this range is empty, so the division below cannot be by zero.
    if (x > area->endX && x <= area->endX + w)
    {
        weight = Clamp01(1.0f - (x - area->endX) / w);
        return true;
    }
    return false;
}

void BiomeList::UpdateWeights()
{
    const float x = CameraX();
    for (int32_t i = 0; i < AreaCount(); ++i)
    {
        BiomeArea* area = AreaAt(i);
        float weight;
        // Areas outside their ramp keep the weight they last had.
        if (Live(area) && area->visible && RampWeight(area, x, weight))
            area->SetWeight(weight);
    }
}

orrery::ArrayOf<BiomeWeight*>* BiomeList::GetWeightsAt(float x)
{
    // Asking again for the same x returns the records as they stand. The array is shared: a call
    // with another x overwrites what earlier callers hold.
    if (weights == nullptr || weights->GetLength() == 0 || x == lastWeightX)
        return weights;
    for (BiomeWeight* record : *weights)
        record->weight = 0.0f;
    for (int32_t i = 0; i < weights->GetLength() && i < AreaCount(); ++i)
    {
        BiomeArea* area = AreaAt(i);
        float weight;
        // Writes to the records and not to the biomes, so sampling another position does not
        // disturb the live weights.
        if (Live(area) && area->visible && RampWeight(area, x, weight))
            (*weights)[i]->weight = weight;
    }
    lastWeightX = x;
    return weights;
}

float BiomeList::GetBackgroundOffsetAt(float x)
{
    if (!FenraEngine::Application::get_isPlaying())
        return 0.0f;
    orrery::ArrayOf<BiomeWeight*>* shares = GetWeightsAt(x);
    float offset = 0.0f;
    // Starts from 0 and takes the minimum, so positive offsets have no effect and overlapping
    // areas do not add up. Offsets -30 at weight 0.5 and -10 at weight 1 give -15.
    for (int32_t i = 0; shares != nullptr && i < shares->GetLength() && i < AreaCount(); ++i)
        if (BiomeArea* area = AreaAt(i); Live(area))
            offset = std::min(offset, area->backgroundOffset * (*shares)[i]->weight);
    return offset;
}

Biome* BiomeList::GetBiomeAt(float x)
{
    for (int32_t i = 0; i < AreaCount(); ++i)
    {
        BiomeArea* area = AreaAt(i);
        // Each area reaches half a blend width beyond its bounds; where two overlap, the first in
        // the list wins.
        if (Live(area) && area->visible && x > area->startX - blendWidth * 0.5f &&
            x <= area->endX + blendWidth * 0.5f)
            return area->biome;
    }
    return nullptr;
}

bool BiomeList::IsBetweenAreas(float x)
{
    BiomeArea* left = AreaAt(previousIndex);
    BiomeArea* entered = AreaAt(currentIndex);
    return left != nullptr && entered != nullptr && x > left->endX && x < entered->startX;
}

void BiomeList::SelectBiome(Biome* biome)
{
    int32_t index = activeIndex;
    for (int32_t i = 0; i < AreaCount(); ++i)
        if (Live(AreaAt(i)) && Object::op_Equality(AreaAt(i)->biome, biome))
            index = i;
    // Covers both the biome already active and one the list does not hold, since index starts out
    // as activeIndex.
    if (index == activeIndex)
        return;
    // Stored before the transition is started, because Start takes its area from this field.
    RunStats::GetData()->currentBiome = index;
    GameController* controller = orrery::NullCheck(GameController::get_Instance());
    LightingManager* lighting = LightingManager::get_Instance();
    const float timeOfDay = Live(lighting) ? lighting->timeOfDay : 0.0f;
    controller->StartCoroutine(
        controller->MakeTransitionRoutine(GameController::kMenu, false, false, false, 0.5f, timeOfDay + 50.0f));
}

void BiomeList::ApplyProgress(Biome* tileSet)
{
    SelectBiome(tileSet);
    if (GameHUD* hud = GameHUD::get_Instance(); Live(hud))
        hud->ShowBiomeTitle(tileSet);
}

void BiomeList::CountBiomeEntry(int32_t index, bool duringPlay)
{
    // Indices from 3 up raise only the total, so the three kinds need not add up to it.
    const auto count = [index](int32_t& total, int32_t& kind0, int32_t& kind1, int32_t& kind2) {
        ++total;
        if (index == 0)
            ++kind0;
        else if (index == 1)
            ++kind1;
        else if (index == 2)
            ++kind2;
    };
    if (RunStats* stats = RunStats::get_Instance(); Live(stats))
    {
        RunRecord* run = orrery::NullCheck(stats->run);
        count(run->biomesVisited, run->biomesVisitedKind0, run->biomesVisitedKind1, run->biomesVisitedKind2);
    }
    if (duringPlay)
    {
        PlayerData* data = RunStats::GetData();
        count(data->biomesVisited, data->biomesVisitedKind0, data->biomesVisitedKind1, data->biomesVisitedKind2);
    }
}

void BiomeList::UpdateFade()
{
    // The fade belongs to runs begun in area 2; startIndex does not change as later areas are
    // entered.
    if (startIndex != 2 || !Live(fadeTarget) || !Live(viewCamera) ||
        !Live(fadeSource))
        return;
    // The distance is measured on screen, in pixels, so it depends on the view as well as on the
    // two positions.
    const Vector3 source = viewCamera->WorldToScreenPoint(fadeSource->get_position());
    const Vector3 target = viewCamera->WorldToScreenPoint(fadeTarget->get_position());
    const float dx = source.x - target.x;
    const float dy = source.y - target.y;
    float alpha = fadeRange.InverseLerp(std::sqrt(dx * dx + dy * dy));
    // Adds whatever the widget lacks in opacity: 0.3 from the distance with the widget at 0.5
    // gives 0.8, and a fully opaque widget changes nothing.
    if (Live(fadeWidget))
        alpha = Clamp01(alpha + 1.0f - fadeWidget->get_alpha());
    if (Live(fadeMaterial))
        fadeMaterial->SetColor(Text(world_texts::kFadeColorProperty), FenraEngine::Color(1.0f, 1.0f, 1.0f, alpha));
}

void BiomeList::RestoreFadeMaterial()
{
    // Puts back the full alpha that UpdateFade overwrites in the material.
    if (Live(fadeMaterial))
        fadeMaterial->SetColor(Text(world_texts::kFadeColorProperty), FenraEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
}
}
