/*
 * Paints mesh copies from a palette: Apply reads each entry's source mesh, maps its vertex colours
 * and puts the copy on the entry's filter or skinned renderer. In play, SetSource has to come
 * before the first Apply, since applied then blocks later ones. Reset fills the entries' targets
 * from the object's own components.
 */
#include "Game/Creatures/MeshPalette.h"

#include <string>

#include "Game/Creatures/CreaturesTexts.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/World/ItemMeshSwitcher.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Debug.h"

namespace Game
{
using FenraEngine::Object;

void MeshPalette::Apply(BirdPalette* palette)
{
    if (applied && FenraEngine::Application::get_isPlaying())
        return;
    for (MeshPaletteEntry* entry : *orrery::NullCheck(entries))
    {
        orrery::ArrayOf<FenraEngine::Color32>* source = orrery::NullCheck(entry->sourceMesh)->get_colors32();
        auto* colors = orrery::ArrayOf<FenraEngine::Color32>::New(source->GetLength());
        // The colours come from the source mesh and go into a fresh array, so repeated calls in
        // the editor start from the key colours instead of mapping already mapped ones.
        for (int32_t i = 0; i < source->GetLength(); ++i)
            (*colors)[i] = palette->MapColor((*source)[i], tolerance);
        // The copy from an earlier call is destroyed before the entry's pointer to it is
        // overwritten.
        if (Live(entry->instance))
            Object::DestroyImmediate(entry->instance);
        entry->instance = Object::Instantiate(entry->sourceMesh);
        entry->instance->set_colors32(colors);
        if (Live(entry->meshFilter))
            ShowOnFilter(entry->meshFilter, entry->instance);
        else if (Live(entry->skinnedRenderer))
            entry->skinnedRenderer->set_sharedMesh(entry->instance);
        else
            FenraEngine::Debug::LogError(Text(std::string(creature_texts::kNoPaletteTarget) + (entry->name != nullptr ? entry->name->ToUtf8() : std::string())));
    }
    applied = true;
}

void MeshPalette::ShowOnFilter(FenraEngine::MeshFilter* filter, FenraEngine::Mesh* recoloured)
{
    filter->set_mesh(recoloured);
    // An item that puts its filter back to its default mesh (a bird landing on a rail) keeps its colours.
    ItemMeshSwitcher* switcher = filter->GetComponent<ItemMeshSwitcher>();
    // A switcher that drives some other filter keeps its own default mesh.
    if (Live(switcher) && switcher->meshFilter == filter)
        switcher->defaultMesh = recoloured;
}

void MeshPalette::SetSource(orrery::String* name, FenraEngine::Mesh* mesh)
{
    // No break: entries that share the name all get the mesh.
    for (MeshPaletteEntry* entry : *orrery::NullCheck(entries))
        if (orrery::String::Equal(entry->name, name))
            entry->sourceMesh = mesh;
}

void MeshPalette::Reset()
{
    FenraEngine::MeshFilter* filter = GetComponent<FenraEngine::MeshFilter>();
    FenraEngine::SkinnedMeshRenderer* skinned = GetComponent<FenraEngine::SkinnedMeshRenderer>();
    for (MeshPaletteEntry* entry : *orrery::NullCheck(entries))
    {
        entry->meshFilter = filter;
        entry->skinnedRenderer = skinned;
    }
}
}
