/*
 * Keeps one renderer list per camera in a static array searched linearly by camera id. The lists
 * own their renderers: truncating a list deletes them, and removing a camera deletes its list as
 * well.
 */
#include "Runtime/Graphics/Mesh/IntermediateRenderers.h"

#include "Runtime/Graphics/Mesh/BaseRenderer.h"
#include "Runtime/Graphics/Mesh/RendererScene.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Containers/DynamicArray.h"

namespace
{
struct CameraList
{
    // The array holds pointers, so a list reference handed out stays valid when the array grows or
    // moves its entries.
    int32_t cameraID;
    RendererList* list;
};

// Few cameras: a plain array.
dynamic_array<CameraList>& GetCameraLists()
{
    static dynamic_array<CameraList> s_Lists(kMemRenderer);
    return s_Lists;
}

// The result points into the array and must not be kept across an insertion or removal.
CameraList* Find(int32_t cameraID)
{
    for (CameraList& entry : GetCameraLists())
        if (entry.cameraID == cameraID)
            return &entry;
    return nullptr;
}

void DestroyList(RendererList* list)
{
    // The nodes hold raw pointers, so the renderers are deleted before the list that names them.
    TruncateRendererList(*list, 0);
    FENRA_DELETE(list, kMemRenderer);
}
}

void TruncateRendererList(RendererList& list, int from)
{
    if (from < 0 || from >= list.size())
        return;
    for (int index = from; index < list.size(); ++index)
        delete list.nodes[index].renderer;
    // Nodes and bounds are parallel arrays and must shrink together.
    list.nodes.resize_uninitialized(from);
    list.bounds.resize_uninitialized(from);
}

RendererList& GetCameraIntermediateRenderers(int32_t cameraID)
{
    if (CameraList* entry = Find(cameraID))
        return *entry->list;
    RendererList* list = FENRA_NEW(RendererList, kMemRenderer)(kMemRenderer);
    GetCameraLists().push_back({cameraID, list});
    return *list;
}

const RendererList* FindCameraIntermediateRenderers(int32_t cameraID)
{
    const CameraList* entry = Find(cameraID);
    return entry != nullptr ? entry->list : nullptr;
}

void ClearCameraIntermediateRenderers(int32_t cameraID)
{
    if (CameraList* entry = Find(cameraID))
        TruncateRendererList(*entry->list, 0);
}

void RemoveCameraIntermediateRenderers(int32_t cameraID)
{
    CameraList* entry = Find(cameraID);
    if (entry == nullptr)
        return;
    DestroyList(entry->list);
    GetCameraLists().erase(entry);
}

void RemoveAllCameraIntermediateRenderers()
{
    // The entries dangle after this loop until the array is emptied below.
    for (CameraList& entry : GetCameraLists())
        DestroyList(entry.list);
    GetCameraLists().clear_dealloc();
}
