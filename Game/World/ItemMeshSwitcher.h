#pragma once

// An item's mesh variants: the item shows its default mesh again when it is reset.

#include "Game/Util/ContentFields.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/Mesh.h"

namespace Game
{
class ItemMeshSwitcher : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_ITEM_MESH_SWITCHER_FIELDS(FIELD)            \
    FIELD(FenraEngine::MeshFilter*, meshFilter, nullptr) \
    FIELD(FenraEngine::Mesh*, defaultMesh, nullptr)
    GAME_CONTENT_FIELDS(ItemMeshSwitcher, GAME_ITEM_MESH_SWITCHER_FIELDS)
    void Construct() { SetContentDefaults(); }

    // Nothing without a filter or a default mesh.
    void Reset()
    {
        if (Live(meshFilter) && Live(defaultMesh))
            meshFilter->set_sharedMesh(defaultMesh);
    }
};
}
