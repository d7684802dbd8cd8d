// Internal calls of the small helpers: FenraEngine.LayerMask, SortingLayer,
// NoAllocHelpers, PropertyNameUtils and Playables.PlayableHandle.

#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Scripting/PlayableHandleService.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
// A managed List<T> keeps its items array in its first field.
constexpr size_t kListItemsOffset = 16;

int32_t LayerMask_NameToLayer(ScriptingStringPtr name)
{
    const TagManager* tags = GetTagManagerPtr();
    return tags != nullptr ? tags->LayerNameToIndex(ScriptingStringToCoreString(name).c_str()) : -1;
}

int32_t SortingLayer_GetLayerValueFromID(int32_t uniqueID)
{
    const TagManager* tags = GetTagManagerPtr();
    return tags != nullptr ? tags->GetSortingLayerValueFromUniqueID(static_cast<uint32_t>(uniqueID)) : 0;
}

// The list's own array (its capacity, not its count); nothing is copied.
ScriptingArrayPtr NoAllocHelpers_ExtractArrayFromList(ScriptingObjectPtr list)
{
    if (list == nullptr)
        return nullptr;
    return *reinterpret_cast<ScriptingArrayPtr*>(reinterpret_cast<char*>(list) + kListItemsOffset);
}

int32_t PropertyNameUtils_PropertyNameFromString_Injected(ScriptingStringPtr name, int32_t* id)
{
    *id = static_cast<int32_t>(CRC32OfManagedString(name));
    return *id;
}

ScriptingBool PlayableHandle_IsValid_Injected(const PlayableHandle* handle)
{
    return ServiceRegistry::Get<PlayableHandleService>().IsValid(*handle);
}

// A handle never made, one whose playable is gone and a null one raise their managed exceptions.
ScriptingObjectPtr PlayableHandle_GetPlayableType_Injected(const PlayableHandle* handle)
{
    CheckPlayableArgument(*handle, false);
    return ServiceRegistry::Get<PlayableHandleService>().GetPlayableType(*handle);
}
}

FENRA_INTERNAL_CALL(LayerMask, NameToLayer)
FENRA_INTERNAL_CALL(SortingLayer, GetLayerValueFromID)
FENRA_INTERNAL_CALL(NoAllocHelpers, ExtractArrayFromList)
FENRA_INTERNAL_CALL(PropertyNameUtils, PropertyNameFromString_Injected)
FENRA_INTERNAL_CALL_NAMED(PlayableHandle, IsValid_Injected, "FenraEngine.Playables.PlayableHandle::IsValid_Injected")
FENRA_INTERNAL_CALL_NAMED(PlayableHandle, GetPlayableType_Injected,
                          "FenraEngine.Playables.PlayableHandle::GetPlayableType_Injected")
