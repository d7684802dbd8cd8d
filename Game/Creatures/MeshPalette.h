#pragma once

// Recolours copies of a model's meshes through a bird palette: each entry
// names a source mesh with key colours and the mesh filter or skinned
// renderer that shows the recoloured copy.

#include "Game/Creatures/BirdPalette.h"
#include "Game/Util/ContentFields.h"
#include "Runtime/Export/Core/Attributes.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game
{
class MeshPaletteEntry : public orrery::Object
{
public:
#define GAME_MESH_PALETTE_ENTRY_FIELDS(FIELD)                          \
    FIELD(orrery::String*, name, nullptr)                              \
    FIELD(FenraEngine::Mesh*, sourceMesh, nullptr)                     \
    FIELD(FenraEngine::MeshFilter*, meshFilter, nullptr)               \
    FIELD(FenraEngine::SkinnedMeshRenderer*, skinnedRenderer, nullptr)
    GAME_CONTENT_FIELDS(MeshPaletteEntry, GAME_MESH_PALETTE_ENTRY_FIELDS)

    void Construct() { SetContentDefaults(); }
    // The recoloured copy.
    FenraEngine::Mesh* instance;
};

// The inspector's colour-key picker for palette entries; no run-time effect.
class PaletteKeyAttribute : public FenraEngine::PropertyAttribute
{
};

class MeshPalette : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_MESH_PALETTE_FIELDS(FIELD)                       \
    FIELD(orrery::List<MeshPaletteEntry*>*, entries, nullptr) \
    FIELD(int32_t, tolerance, 10)
    GAME_CONTENT_FIELDS(MeshPalette, GAME_MESH_PALETTE_FIELDS)
    bool applied;

    // While playing, only the first call recolours (later palettes are
    // ignored); in the editor every call does.
    void Apply(BirdPalette* palette);
    void SetSource(orrery::String* name, FenraEngine::Mesh* mesh);
    // The own mesh filter and skinned renderer into every entry.
    void Reset();
    void Construct() { SetContentDefaults(); }

private:
    // The filter shows the copy, which becomes the default mesh of the filter's item mesh switcher.
    static void ShowOnFilter(FenraEngine::MeshFilter* filter, FenraEngine::Mesh* recoloured);
};
}
