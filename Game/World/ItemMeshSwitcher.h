#pragma once

// An item's mesh variants: the item shows its default mesh again when it is reset.

#include "Game/Util/Live.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/Mesh.h"

namespace Game
{
class ItemMeshSwitcher : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::MeshFilter* meshFilter;
    FenraEngine::Mesh* defaultMesh;

    // Nothing without a filter or a default mesh.
    void Reset()
    {
        if (Live(meshFilter) && Live(defaultMesh))
            meshFilter->set_sharedMesh(defaultMesh);
    }
};
}
