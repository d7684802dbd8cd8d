/*
 * Holds one area's scenery tiles and passes its weight straight through to the biome object, so
 * the area keeps no weight of its own. SetUpTiles must run before NextTileCopy, which swaps
 * between the main tile and its clone so that one can be placed ahead while the other is still in
 * view. Outside play, enabling or disabling the area shows it at full or zero weight; in play
 * these events leave the weight alone.
 */
#include "Game/World/BiomeArea.h"

#include "Game/Flow/GoalManager.h"
#include "Game/Util/Live.h"
#include "Game/World/WorldTexts.h"
#include "Game/Util/GameTexts.h"
#include "Platform/Orrery/ClassLibrary/Formatting.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
using FenraEngine::Object;

void BiomeArea::Construct()
{
    SetContentDefaults();
}

float BiomeArea::GetWeight()
{
    return Live(biome) ? biome->weight : 0.0f;
}

void BiomeArea::SetWeight(float value)
{
    if (Live(biome))
        biome->weight = value;
}

bool BiomeArea::IsUnlocked()
{
    if (!enabled)
        return false;
    GoalManager* goals = GoalManager::get_Instance();
    const int32_t level = Live(goals) ? goals->currentLevel : 0;
    return level >= requiredLevel;
}

void BiomeArea::SetUpTiles()
{
    orrery::NullCheck(mainTile);
    FenraEngine::Transform* tile = mainTile->get_transform();
    auto* clone = Object::Instantiate(mainTile, tile->get_parent());
    clone->get_transform()->set_localPosition(tile->get_localPosition());
    clone->get_gameObject()->SetActive(false);
    tileCopies = orrery::ArrayOf<ScenerySection*>::New(2);
    (*tileCopies)[0] = mainTile;
    (*tileCopies)[1] = clone;
}

ScenerySection* BiomeArea::NextTileCopy()
{
    orrery::NullCheck(tileCopies);
    // Flips between 0 and 1: from 0 the clone comes first, then the main tile.
    tileCopyIndex = (tileCopyIndex + 1) % 2;
    return (*tileCopies)[tileCopyIndex];
}

ScenerySection* BiomeArea::GetTransitionTile(BiomeArea* left)
{
    // The first matching entry wins. Its tile may itself be null, so the caller has to test the
    // result.
    if (transitions != nullptr)
        for (BiomeTransition* transition : *transitions)
            if (transition != nullptr && Object::op_Equality(transition->fromArea, left))
                return transition->tile;
    auto* names = orrery::ArrayOf<orrery::Object*>::New(2);
    (*names)[0] = Live(left) ? left->get_name() : Text(world_texts::kNoArea);
    (*names)[1] = get_name();
    FenraEngine::Debug::LogError(orrery::FormatComposite(world_texts::kNoTransitionTile, names));
    return nullptr;
}

void BiomeArea::OnEnable()
{
    if (FenraEngine::Application::get_isPlaying())
        return;
    SetWeight(1.0f);
    if (Live(startObject))
        startObject->SetActive(true);
}

void BiomeArea::OnDisable()
{
    if (FenraEngine::Application::get_isPlaying())
    {
        // The array is null until SetUpTiles has run. A copy hidden here is shown again when it is
        // next placed.
        if (tileCopies != nullptr)
            for (ScenerySection* copy : *tileCopies)
                if (Live(copy))
                    copy->get_gameObject()->SetActive(false);
        return;
    }
    if (Live(startObject))
        startObject->SetActive(false);
    SetWeight(0.0f);
}
}
