/*
 * Decides whether a goal condition holds at this moment by comparing live game state with the
 * bounds stored in the requirement. IsMet picks the test from kind and reads the player, board,
 * lighting, biome and other managers afresh on each call, keeping no result. AllMet joins several
 * requirements with a logical and. Bounds are not uniform: many ranges leave out their minimum,
 * while boost level, birds in flight and the plain time range include both ends.
 */
#include "Game/Flow/Requirement.h"

#include "Game/Creatures/LemurCoinThrow.h"
#include "Game/Creatures/Perches.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/CharacterSet.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Util/Live.h"
#include "Game/World/BiomeList.h"
#include "Game/World/EffectTable.h"
#include "Game/World/ItemZone.h"
#include "Game/World/TerrainManager.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
namespace
{


// (min, max]: never met when min is not below max.
bool InHalfOpen(float value, float min, float max)
{
    // With bounds 10 and 20, a value of 10 fails and 20 passes, so adjoining ranges never both
    // match.
    return value > min && value <= max;
}

// A null list holds nothing, so the requirement using it is not met.
bool Contains(orrery::ArrayOf<int32_t>* values, int32_t value)
{
    if (values != nullptr)
        for (int32_t element : *values)
            if (element == value)
                return true;
    return false;
}

template<class T>
bool InTable(orrery::ArrayOf<T>* table, int32_t index)
{
    return table != nullptr && index >= 0 && index < table->GetLength();
}
}

void Requirement::Construct()
{
    SetContentDefaults();
}

bool Requirement::IsMet()
{
    PlayerController* player = PlayerController::get_Instance();
    const bool hasPlayer = Live(player);
    // The board is taken only from a live player and may still be null, so cases that use it test
    // it separately.
    BoardController* board = hasPlayer ? player->board : nullptr;
    switch (kind)
    {
    case kPlayerState:
        return hasPlayer && Contains(states, player->state);
    case kHeightAboveGround:
        return hasPlayer && InHalfOpen(player->heightAboveGround, heightMin, heightMax);
    case kSpeed:
        return hasPlayer && InHalfOpen(player->speed, speedMin, speedMax);
    case kDistance:
        // Distance is the player's x position in the world, not a counter from the player record.
        return hasPlayer && InHalfOpen(player->get_transform()->get_position().x, static_cast<float>(distanceMin),
                                       static_cast<float>(distanceMax));
    case kBoardAngle:
        return hasPlayer && InHalfOpen(player->boardAngle, angleMin, angleMax);
    case kNearGap:
        // The result is compared with nearGap, so false asks for no flagged segment within the
        // margin. Without a player, neither setting is met.
        return hasPlayer &&
               TerrainManager::AnyFlaggedSegmentBetween(player->get_transform()->get_position().x, gapMargin) == nearGap;
    case kEffectFlag:
    {
        EffectTable* table = EffectTable::get_Instance();
        // A missing effect is unmet even when effectOn is false; absence does not count as "not
        // playing".
        if (!Live(table) || !InTable(table->effects, effectIndex))
            return false;
        EffectPlayer* entry = (*table->effects)[effectIndex];
        return Live(entry) && entry->playing == effectOn;
    }
    case kBoostLevel:
    {
        if (!Live(board))
            return false;
        const float level = static_cast<float>(board->boostLevel);
        // Both ends count here, so equal bounds ask for one exact level: 2 and 2 are met at level
        // 2 alone.
        return level >= boostMin && level <= boostMax;
    }
    case kCoinThrowActive:
    {
        LemurCoinThrow* coinThrow = LemurCoinThrow::get_Instance();
        return Live(coinThrow) && coinThrow->active;
    }
    case kBoosting:
        // With boosting false this asks for no boost time left, and it still needs a live player.
        return hasPlayer && (boosting ? player->boomTimeLeft > 0.0f : player->boomTimeLeft <= 0.0f);
    case kCompanionValue:
    {
        LemurCoinThrow* coinThrow = LemurCoinThrow::get_Instance();
        return Live(coinThrow) && InHalfOpen(coinThrow->GetCompanionValue(), companionMin, companionMax);
    }
    case kSelectedCharacter:
    {
        CharacterSet* characters = CharacterSet::get_Instance();
        return Live(characters) && characters->currentIndex == characterIndex;
    }
    case kCurrentItemZone:
    {
        ItemZoneManager* zones = ItemZoneManager::get_Instance();
        return Live(zones) && FenraEngine::Object::op_Equality(zones->currentZone, zone);
    }
    case kTimeOfDay:
    {
        LightingManager* lighting = LightingManager::get_Instance();
        if (!Live(lighting))
            return false;
        const float t = lighting->timeOfDay;
        // A wrapping range covers the turn of the day: from 0.8 to 0.2, times 0.9 and 0.1 pass and
        // 0.5 fails. The wrapped form leaves out its two end values, while the plain form includes
        // them.
        return timeWraps ? t < timeTo || t > timeFrom : t >= timeFrom && t <= timeTo;
    }
    case kRunTime:
    {
        RunStats* stats = RunStats::get_Instance();
        return Live(stats) && InHalfOpen(stats->run->time, runTimeMin, runTimeMax);
    }
    case kWeather:
    {
        LightingManager* lighting = LightingManager::get_Instance();
        if (!Live(lighting) || !InTable(lighting->weathers, weatherIndex))
            return false;
        const WeatherType* entry = (*lighting->weathers)[weatherIndex];
        // The weather need not be at full weight: 0.2 is enough, so more than one weather can meet
        // its requirement at the same time.
        return entry != nullptr && entry->weight >= 0.2f;
    }
    case kOnSurface:
        if (!Live(board) || !board->surfaceFound)
            return false;
        // A pointKind of 0 accepts any surface found and needs no grind point; other values need a
        // live point of that material.
        return pointKind == 0 || (Live(board->grindPoint) && board->grindPoint->materialKind == pointKind);
    case kActiveBiome:
    {
        BiomeList* biomes = BiomeList::get_Instance();
        if (!Live(biomes))
            return false;
        BiomeArea* area = biomes->get_ActiveArea();
        return Live(area) && FenraEngine::Object::op_Equality(area->biome, biome);
    }
    case kOnSurfaceKind:
        return hasPlayer && Contains(surfaceKinds, player->surfaceKind);
    case kWallJumped:
        return hasPlayer && player->wallJumped;
    case kLifetimeSumBelow:
        // This reads the lifetime record, so it needs no live player. The limit itself fails: with
        // a maximum of 10, a total of 9 passes and 10 does not.
        return RunStats::GetData()->GetTotal() < lifetimeSumMax;
    case kBirdsInFlight:
    {
        PerchRegistry* birds = PerchRegistry::get_Instance();
        // The count is static, but a live registry is still required. Both bounds are included, so
        // 0 and 0 ask for no birds in flight.
        return Live(birds) && PerchRegistry::GetStatics().flyingCount >= flyingMin &&
               PerchRegistry::GetStatics().flyingCount <= flyingMax;
    }
    default:
        // An unknown kind is unmet, which also makes AllMet false for any list holding it.
        return false;
    }
}

bool Requirement::AllMet(orrery::ArrayOf<Requirement*>* requirements)
{
    if (requirements != nullptr)
        for (Requirement* requirement : *requirements)
            if (requirement == nullptr || !requirement->IsMet())
                return false;
    return true;
}
}
