/*
 * Expands an item pattern into single cells and places each one. ItemPattern::Spawn chooses an
 * element list and adds the pattern's offset; each element then adds its own offset, works out its
 * cells by shape and sends them through SpawnCell. From there a cell goes to the ItemSpawner queue
 * or becomes an object at once. Exclusion flags and the spawn argument count only on the queue
 * path, where the item's random offset is drawn at release; Instantiate draws it itself.
 */
#include "Game/World/ItemPattern.h"

#include "Game/Util/Easing.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/InspectorActions.h"
#include "Game/Util/Live.h"
#include "Game/World/ItemObject.h"
#include "Game/World/ItemSpawner.h"
#include "Game/World/ItemTexts.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Random.h"

namespace Game
{
using FenraEngine::Object;
using FenraEngine::Vector3;

// Missing masks and rows outside the array read as empty. A mask of 10 has bits 1 and 3 set, which
// fills columns 0 and 2.
bool ItemPatternGrid::IsFilled(int32_t row, int32_t column) const
{
    if (rowMasks == nullptr || row < 0 || row >= rowMasks->GetLength())
        return false;
    // Signed 32 bits: column 30 tests bit 31, never set as a positive test; from column 31 on the bits repeat.
    return ((*rowMasks)[row] & static_cast<int32_t>(1u << ((column + 1) % 32))) > 0;
}

void ItemPatternElement::Construct()
{
    SetContentDefaults();
}

// A prefab counts as an item only if it carries an ItemObject component.
ItemObject* ItemPatternElement::GetItem()
{
    if (contentKind == kItemContent)
        return item;
    if (contentKind == kPrefabContent && Live(prefab))
        return prefab->GetComponent<ItemObject>();
    return nullptr;
}

void ItemPatternElement::Spawn(bool instantiate, FenraEngine::Transform* parent, float x, float y, float z)
{
    if (contentKind == kItemContent && !Live(item))
    {
        FenraEngine::Debug::LogWarning(Text(item_texts::kPatternWithoutItem));
        return;
    }
    if (contentKind == kPrefabContent && !Live(prefab))
    {
        FenraEngine::Debug::LogWarning(Text(item_texts::kPatternWithoutPrefab));
        return;
    }
    const Vector3 base(x + offset.x, y + offset.y, z + offset.z);
    if (shape == kSingle)
        SpawnCell(instantiate, parent, base);
    else if (shape == kCurve && count >= 1)
    {
        // Steps are the intervals that the length is divided into. With count 5 and length 8, an
        // included end gives 4 steps and items at 0, 2, 4, 6 and 8; without it there are 5 steps
        // of 1.6 and the last item sits at 6.4.
        const int32_t steps = includeEnd ? count - 1 : count;
        // One item with its end included has no step: it sits at the base.
        if (steps == 0)
        {
            SpawnCell(instantiate, parent, base);
            return;
        }
        for (int32_t i = 0; i < count; ++i)
            SpawnCell(instantiate, parent,
                      Vector3(base.x + (length / static_cast<float>(steps)) * static_cast<float>(i),
                              base.y + Easing::Evaluate(easing, 0.0f, height, static_cast<float>(i),
                                                        static_cast<float>(steps)),
                              base.z));
    }
    else if (shape == kGrid && grid != nullptr && grid->rows >= 1)
    {
        const int32_t rows = grid->rows;
        for (int32_t r = 0; r < rows; ++r)
        {
            // A row without a stored length has no cells, so a short or missing rowLengths array
            // is harmless.
            const int32_t rowLength =
                grid->rowLengths != nullptr && r < grid->rowLengths->GetLength() ? (*grid->rowLengths)[r] : 0;
            // Each row is centred on the base by its own length: at spacing 2, three cells sit at
            // -2, 0 and 2, two cells at -1 and 1. Rows run downwards from the top, so three rows
            // sit at 2, 0 and -2.
            for (int32_t c = 0; c < rowLength; ++c)
                if (grid->IsFilled(r, c))
                    SpawnCell(instantiate, parent,
                              Vector3(base.x - gridSpacing * static_cast<float>(rowLength - 1) / 2.0f +
                                          gridSpacing * static_cast<float>(c),
                                      base.y + gridSpacing * static_cast<float>(rows - 1) / 2.0f -
                                          gridSpacing * static_cast<float>(r),
                                      0.0f));
        }
    }
}

void ItemPatternElement::SpawnCell(bool instantiate, FenraEngine::Transform* parent, Vector3 cell)
{
    if (instantiate)
        Instantiate(parent, cell.x, cell.y, cell.z);
    else
        Queue(cell.x, cell.y, cell.z);
}

// Needs a living spawner. SpawnItem may still refuse an item cell because of its exclusion type,
// while a prefab cell is queued without such checks.
void ItemPatternElement::Queue(float x, float y, float z)
{
    ItemSpawner* spawner = orrery::NullCheck(ItemSpawner::get_Instance());
    if (contentKind == kItemContent)
        spawner->SpawnItem(item, checkExclusions, registerExclusion, spawnArgument, Vector3(x, y, z), 0.0f);
    else if (contentKind == kPrefabContent)
    {
        // An argument without values is passed on as none.
        InspectorActionRequest* argument =
            spawnArgument != nullptr && spawnArgument->values != nullptr ? spawnArgument : nullptr;
        spawner->QueueRequest(ItemSpawnRequest::ForPrefab(prefab, argument, Vector3(x, y, z), 0.0f));
    }
}

void ItemPatternElement::Instantiate(FenraEngine::Transform* parent, float x, float y, float z)
{
    FenraEngine::GameObject* source = prefab;
    Vector3 cell(x, y, z);
    if (contentKind == kItemContent)
    {
        source = orrery::NullCheck(item)->get_gameObject();
        // This path bypasses ReleaseQueued, which would otherwise add the offset.
        cell = cell + item->SampleSpawnOffset();
    }
    auto* copy = orrery::Cast<FenraEngine::GameObject>(
        FenraEngine::Object::Instantiate(orrery::NullCheck(source), cell, FenraEngine::Quaternion::get_identity()));
    copy->get_transform()->set_parent(parent);
}

// A shallow copy: item, prefab, spawn argument and grid stay shared, so changing the grid through
// one element changes it for both. A new field has to be copied here as well.
ItemPatternElement* ItemPatternElement::Clone()
{
    auto* copy = orrery::New<ItemPatternElement>();
    copy->shape = shape;
    copy->contentKind = contentKind;
    copy->item = item;
    copy->prefab = prefab;
    copy->spawnArgument = spawnArgument;
    copy->count = count;
    copy->offset = offset;
    copy->length = length;
    copy->height = height;
    copy->easing = easing;
    copy->includeEnd = includeEnd;
    copy->gridSpacing = gridSpacing;
    copy->grid = grid;
    copy->checkExclusions = checkExclusions;
    copy->registerExclusion = registerExclusion;
    return copy;
}

orrery::String* ItemPatternElement::ToString()
{
    // Indexed by shape, so the order must match the enum; a value outside it is shown as its
    // number.
    static constexpr const char* kShapeNames[] = {"Single", "Curve", "Grid"};
    std::string label = shape >= 0 && shape <= kGrid ? kShapeNames[shape] : std::to_string(shape);
    if (shape != kSingle)
        label += item_texts::kLabelSeparator;
    FenraEngine::Object* content = contentKind == kItemContent ? static_cast<FenraEngine::Object*>(item)
                                                  : (contentKind == kPrefabContent ? prefab : nullptr);
    if (Live(content))
        label += content->get_name()->ToUtf8();
    return Text(label);
}

// A live preset whose own list is null returns null, not the fall-back, and Spawn then places
// nothing.
orrery::ArrayOf<ItemPatternElement*>* ItemPattern::GetElements()
{
    if (source == kPreset && Live(preset))
        return preset->elements;
    if (source == kRandomPreset && Live(category) && category->presets != nullptr &&
        category->presets->GetLength() > 0)
    {
        // The integer range excludes its upper bound, so the array length is a valid limit.
        ItemPatternPreset* drawn = (*category->presets)[FenraEngine::Random::Range(0, category->presets->GetLength())];
        if (Live(drawn))
            return drawn->elements;
    }
    return elements;
}

void ItemPattern::Spawn(bool instantiate, FenraEngine::Transform* parent, float x, float y, float z)
{
    // Fetched once and kept, since a second call could draw another preset.
    orrery::ArrayOf<ItemPatternElement*>* chosen = GetElements();
    if (chosen == nullptr)
        return;
    for (ItemPatternElement* element : *chosen)
        if (element != nullptr)
            element->Spawn(instantiate, parent, x + offset.x, y + offset.y, z + offset.z);
}
}
