/*
 * Fills an object with randomly chosen props and draws their slots in the editor. Place runs
 * PlaceList once per slot list and keeps the resulting arrays, which Clear later walks to destroy
 * the props. Since Place overwrites those arrays, Clear has to run before a second Place, or the
 * earlier props can no longer be reached through them.
 */
#include "Game/World/ScatterPlacer.h"

#include "Game/Util/Singleton.h"
#include "Game/World/TerrainManager.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
using FenraEngine::GameObject;
using FenraEngine::Random;
using FenraEngine::Vector3;

// With minCount 2 and 5 slots it places 2, 3 or 4 props. A missing list, no prefabs or a negative
// draw gives an empty array, not null.
orrery::ArrayOf<GameObject*>* ScatterPlacer::PlaceList(orrery::ArrayOf<ScatterSlot*>* slots,
                                                       orrery::ArrayOf<GameObject*>* prefabs, int32_t minCount,
                                                       bool onTerrain)
{
    const int32_t slotCount = slots != nullptr ? slots->GetLength() : 0;
    const int32_t prefabCount = prefabs != nullptr ? prefabs->GetLength() : 0;
    // A lower bound past the slot count would draw from an empty copy: nothing is placed then.
    const int32_t drawn = minCount <= slotCount && prefabCount > 0 ? Random::Range(minCount, slotCount) : 0;
    const int32_t count = drawn > 0 ? drawn : 0;
    auto* placed = orrery::ArrayOf<GameObject*>::New(count);
    auto* free = orrery::List<ScatterSlot*>::New();
    for (int32_t i = 0; i < slotCount; ++i)
        free->Add((*slots)[i]);
    FenraEngine::Transform* own = get_transform();
    TerrainManager* terrain = Live(TerrainManager::get_Instance());
    for (int32_t i = 0; i < count; ++i)
    {
        // Drawing from the shrinking list and removing the pick keeps two props from sharing a
        // slot; prefabs may repeat.
        const int32_t pick = Random::Range(0, free->get_Count());
        ScatterSlot* slot = free->get_Item(pick);
        free->RemoveAt(pick);
        GameObject* prefab = (*prefabs)[Random::Range(0, prefabCount)];
        auto* prop = static_cast<GameObject*>(
            Object::Instantiate(prefab, own->TransformPoint(slot->position), own->get_rotation()));
        (*placed)[i] = prop;
        FenraEngine::Transform* transform = prop->get_transform();
        if (!onTerrain)
        {
            // The angles replace the rotation passed to Instantiate. They are set before the prop
            // gets its parent, so they do not add to this object's rotation.
            transform->set_localEulerAngles(Vector3(0.0f, 90.0f, 0.0f));
            const float scale = Random::Range(0.9f, 1.2f);
            transform->set_localScale(Vector3(scale, scale, scale));
        }
        else
        {
            transform->set_localEulerAngles(Vector3(0.0f, 180.0f, slot->angle));
            if (terrain != nullptr)
            {
                // Only the height changes: the slot still decides x and z. Without a terrain
                // manager the prop stays at the slot's own height.
                Vector3 position = transform->get_position();
                position.y = TerrainManager::GetHeightAt(position.x);
                transform->set_position(position);
            }
        }
        transform->set_parent(own);
    }
    return placed;
}

void ScatterPlacer::Place()
{
    placedA = PlaceList(slotsA, prefabsA, minCountA, false);
    if (!firstListOnly)
        placedB = PlaceList(slotsB, prefabsB, minCountB, true);
}

void ScatterPlacer::Clear()
{
    // Either array is null until its list has been placed, and the second stays so with
    // firstListOnly. Props already destroyed elsewhere are skipped.
    for (orrery::ArrayOf<GameObject*>* placed : {placedA, placedB})
        if (placed != nullptr)
            for (GameObject* prop : *placed)
                if (Live(prop))
                    Object::DestroyImmediate(prop);
}

void ScatterPlacer::DrawSlots(orrery::ArrayOf<ScatterSlot*>* slots)
{
    if (slots == nullptr)
        return;
    for (ScatterSlot* slot : *slots)
    {
        if (slot == nullptr)
            continue;
        FenraEngine::Gizmos::DrawWireSphere(slot->position, 0.5f);
        // An angle of 0 points straight up and 90 points along negative x.
        const Vector3 along = FenraEngine::Quaternion::Euler(0.0f, 0.0f, slot->angle) * Vector3::get_up();
        FenraEngine::Gizmos::DrawLine(slot->position, slot->position + along * 5.0f);
    }
}

void ScatterPlacer::OnDrawGizmos()
{
    // Slot positions are local, so the matrix puts the drawings where the props would stand before
    // any terrain adjustment.
    FenraEngine::Gizmos::set_matrix(get_transform()->get_localToWorldMatrix());
    FenraEngine::Gizmos::set_color(FenraEngine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    DrawSlots(slotsA);
    if (firstListOnly)
        return;
    FenraEngine::Gizmos::set_color(FenraEngine::Color(1.0f, 0.92f, 0.016f, 1.0f));
    DrawSlots(slotsB);
}
}
