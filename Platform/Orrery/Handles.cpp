// GC handles: 32-bit values naming a slot of one of two tables. Strong slots
// live in blocks the collector scans; weak slots in memory it does not scan,
// registered as links that it clears when their object dies.
#include <vector>

#include "Platform/Orrery/CollectorHeader.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/RuntimeInternal.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/Mutex.h"

namespace orrery
{
namespace
{
enum HandleKind : uint32_t
{
    kHandleWeak = 1,
    kHandleWeakTrackResurrection = 2,
    kHandleStrong = 3,
};
constexpr uint32_t kKindBits = 2;
constexpr uint32_t kSlotsPerPage = 1024;
constexpr uint32_t kMaximumSlots = (1u << (32 - kKindBits)) - 2;

class HandleTable
{
public:
    explicit HandleTable(bool scanned) : m_Scanned(scanned) {}

    // Null when every slot is taken.
    bool Take(uint32_t& slot)
    {
        if (!m_FreeSlots.empty())
        {
            slot = m_FreeSlots.back();
            m_FreeSlots.pop_back();
        }
        else
        {
            if (m_SlotCount == kMaximumSlots)
                return false;
            if (m_SlotCount % kSlotsPerPage == 0)
                m_Pages.push_back(NewPage());
            slot = m_SlotCount++;
            m_InUse.push_back(false);
        }
        m_InUse[slot] = true;
        return true;
    }
    void Give(uint32_t slot)
    {
        *Address(slot) = nullptr;
        m_InUse[slot] = false;
        m_FreeSlots.push_back(slot);
    }
    bool InUse(uint32_t slot) const { return slot < m_SlotCount && m_InUse[slot]; }
    void** Address(uint32_t slot) { return &m_Pages[slot / kSlotsPerPage][slot % kSlotsPerPage]; }
    uint32_t SlotCount() const { return m_SlotCount; }

    void Reset()
    {
        for (void** page : m_Pages)
        {
            if (m_Scanned)
                FreeRootBlock(page);
            else
                FENRA_FREE(kMemScriptingNativeRuntime, page);
        }
        m_Pages.clear();
        m_InUse.clear();
        m_FreeSlots.clear();
        m_SlotCount = 0;
    }

private:
    void** NewPage()
    {
        size_t size = kSlotsPerPage * sizeof(void*);
        void* page = m_Scanned ? AllocateRootBlock(size) : FENRA_MALLOC(kMemScriptingNativeRuntime, size);
        if (!m_Scanned)
            std::memset(page, 0, size);
        return static_cast<void**>(page);
    }

    bool m_Scanned;
    std::vector<void**> m_Pages;
    std::vector<bool> m_InUse;
    std::vector<uint32_t> m_FreeSlots;
    uint32_t m_SlotCount = 0;
};

struct Handles
{
    Mutex lock;
    HandleTable weak{false};
    HandleTable strong{true};
};

Handles& GetHandles()
{
    static Handles s_Handles;
    return s_Handles;
}

uint32_t Encode(uint32_t slot, HandleKind kind)
{
    return (slot << kKindBits) | kind;
}

void UnregisterWeakLink(void** link, HandleKind kind)
{
    CollectorTurn turn;
    if (kind == kHandleWeakTrackResurrection)
        GC_unregister_long_link(link);
    else
        GC_unregister_disappearing_link(link);
}

OrreryGCHandle MakeHandle(Object* object, HandleKind kind)
{
    if (GetRuntimeState() == nullptr)
        return 0;
    Handles& handles = GetHandles();
    Mutex::AutoLock lock(handles.lock);
    HandleTable& table = kind == kHandleStrong ? handles.strong : handles.weak;
    uint32_t slot;
    if (!table.Take(slot))
    {
        ErrorString("Orrery: out of GC handles");
        return 0;
    }
    void** link = table.Address(slot);
    *link = object;
    CollectorTurn turn;
    if (object != nullptr && kind == kHandleWeak)
        GC_general_register_disappearing_link(link, object);
    else if (object != nullptr && kind == kHandleWeakTrackResurrection)
        GC_register_long_link(link, object);
    return Encode(slot, kind);
}

struct DecodedHandle
{
    HandleKind kind;
    uint32_t slot;
    HandleTable* table;  // null for a value that names no slot in use
};

DecodedHandle Decode(Handles& handles, OrreryGCHandle handle)
{
    auto kind = static_cast<HandleKind>(handle & ((1u << kKindBits) - 1));
    uint32_t slot = handle >> kKindBits;
    HandleTable* table = kind == kHandleStrong ? &handles.strong : &handles.weak;
    return {kind, slot, kind != 0 && table->InUse(slot) ? table : nullptr};
}

void* GC_CALLBACK ReadWeakLink(void* link)
{
    return *static_cast<void**>(link);
}
}

void ReleaseAllHandles()
{
    Handles& handles = GetHandles();
    Mutex::AutoLock lock(handles.lock);
    // Links stay registered with the collector until unregistered, whatever the kind.
    for (uint32_t slot = 0; slot < handles.weak.SlotCount(); ++slot)
    {
        if (!handles.weak.InUse(slot))
            continue;
        CollectorTurn turn;
        GC_unregister_disappearing_link(handles.weak.Address(slot));
        GC_unregister_long_link(handles.weak.Address(slot));
    }
    handles.weak.Reset();
    handles.strong.Reset();
}
}

using namespace orrery;

OrreryGCHandle orrery_api_make_weak_handle(OrreryObject* object, bool trackResurrection)
{
    return MakeHandle(object, trackResurrection ? kHandleWeakTrackResurrection : kHandleWeak);
}

OrreryGCHandle orrery_api_make_strong_handle(OrreryObject* object, bool)
{
    // The heap never moves objects: a strong handle pins by itself.
    return MakeHandle(object, kHandleStrong);
}

void orrery_api_release_handle(OrreryGCHandle handle)
{
    Handles& handles = GetHandles();
    Mutex::AutoLock lock(handles.lock);
    DecodedHandle decoded = Decode(handles, handle);
    if (decoded.table == nullptr)
    {
        ErrorString("Orrery: release of an invalid GC handle");
        return;
    }
    if (decoded.kind != kHandleStrong)
        UnregisterWeakLink(decoded.table->Address(decoded.slot), decoded.kind);
    decoded.table->Give(decoded.slot);
}

OrreryObject* orrery_api_handle_target(OrreryGCHandle handle)
{
    Handles& handles = GetHandles();
    Mutex::AutoLock lock(handles.lock);
    DecodedHandle decoded = Decode(handles, handle);
    if (decoded.table == nullptr)
        return nullptr;
    void** link = decoded.table->Address(decoded.slot);
    if (decoded.kind == kHandleStrong)
        return static_cast<Object*>(*link);
    // The collector clears weak links under its lock, after the world restarts.
    CollectorTurn turn;
    return static_cast<Object*>(GC_call_with_alloc_lock(&ReadWeakLink, link));
}
