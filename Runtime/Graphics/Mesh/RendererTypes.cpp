/*
 * Keeps a static table of render-node callbacks with a row for each id from 0 to 15, and answers
 * lookups by type id for names, rows and culling lists. An id out of range gets a fallback instead
 * of an array access: the first name, an empty row or null.
 */
#include "Runtime/Graphics/Mesh/RendererTypes.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr const char* kRendererTypeNames[kNamedRendererTypeCount] = {
    "Unknown",    "MeshRenderer",     "SkinnedMeshRenderer",    "SpriteRenderer",    "TilemapRenderer", "ParticleRenderer",
    "TrailRenderer", "LineRenderer", "ParticleSystemRenderer", "BillboardRenderer", "SpriteMask",      "IntermediateRenderer"};

RendererTypeCallbacks s_Callbacks[kRendererTypeCount];
const RendererTypeCallbacks kNoCallbacks;
} // namespace

const char* GetRendererTypeName(int type)
{
    return type >= 0 && type < kNamedRendererTypeCount ? kRendererTypeNames[type] : kRendererTypeNames[0];
}

bool RegisterRendererTypeCallbacks(int type, RendererFlattenFunction mainThreadFlatten,
                                   RendererFlattenFunction jobFlatten, RendererCreateUserDataFunction createUserData,
                                   RendererDestroyUserDataFunction destroyUserData)
{
    if (type < 0 || type >= kRendererTypeCount)
    {
        ErrorString(FormatString("Renderer type %d is outside the callback table (0 to %d)", type,
                                 kRendererTypeCount - 1));
        return false;
    }
    // The braces follow the member order of RendererTypeCallbacks, not the parameter order. The
    // whole row is replaced, so user-data functions left out become null.
    s_Callbacks[type] = {createUserData, destroyUserData, mainThreadFlatten, jobFlatten};
    return true;
}

const RendererTypeCallbacks& GetRendererTypeCallbacks(int type)
{
    return type >= 0 && type < kRendererTypeCount ? s_Callbacks[type] : kNoCallbacks;
}

RendererCullingCallbacks* GetRendererCullingCallbacks(int type)
{
    // Ids 12 to 15 have a callback row but no list, hence the smaller bound.
    return type >= 0 && type < kNamedRendererTypeCount ? &GlobalCallbacks::Get().rendererCullingFinished[type] : nullptr;
}
