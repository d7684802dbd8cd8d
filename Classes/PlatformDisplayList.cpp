/*
 * Keeps a fixed table of displays whose indices stay stable while displays come and go.
 * UpdateDisplayList reconciles the table with the handles it is given and flags the change; the
 * next player-loop pass then calls FireDisplaysUpdated, which rebuilds the managed list and
 * notifies scripts. Rendering sizes are fetched lazily: clearing an activation flag makes the next
 * GetDisplayEntry ask for the size again.
 */
#include "Classes/PlatformDisplayList.h"

#include "Classes/DisplayManager.h"
#include "Classes/PlatformPauseEvents.h"
#include "Classes/PlatformStartup.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"

namespace
{
DisplayListEntry s_Entries[kMaxDisplays];
bool s_Activated[kMaxDisplays] = {};
// Entries in use or freed, not the number of connected displays; it only grows until
// ResetDisplayList.
int s_EntryCount = 0;

int FindEntry(const void* handle)
{
    for (int i = 0; i < s_EntryCount; ++i)
        if (s_Entries[i].handle == handle)
            return i;
    return -1;
}

bool Contains(const void* const* handles, int count, const void* handle)
{
    for (int i = 0; i < count; ++i)
        if (handles[i] == handle)
            return true;
    return false;
}

void ListNewDisplay(const void* handle)
{
    // Searching for null finds the first freed entry below the count. With no such entry and all
    // eight taken, the new display is dropped.
    const int freeEntry = FindEntry(nullptr);
    if (freeEntry >= 0)
        s_Entries[freeEntry] = DisplayListEntry{handle};
    else if (s_EntryCount < kMaxDisplays)
        s_Entries[s_EntryCount++] = DisplayListEntry{handle};
}
}

void UpdateDisplayList(const void* const* handles, int count)
{
    if (handles == nullptr || count < 0)
        count = 0;
    // Departed displays are freed before new ones are listed, so their entries can be reused at
    // once. With A, B, C listed and A, C, D given, B's entry 1 is freed and D takes it; C stays at
    // 2.
    for (int i = 0; i < s_EntryCount; ++i)
        if (s_Entries[i].handle != nullptr && !Contains(handles, count, s_Entries[i].handle))
            s_Entries[i].handle = nullptr;
    for (int i = 0; i < count; ++i)
        if (handles[i] != nullptr && FindEntry(handles[i]) < 0)
            ListNewDisplay(handles[i]);
    for (bool& activated : s_Activated)
        activated = false;
    MarkDisplayListChanged();
}

DisplayListEntry* GetDisplayEntry(int index)
{
    if (index < 0 || index >= s_EntryCount || s_Entries[index].handle == nullptr)
        return nullptr;
    if (!s_Activated[index])
    {
        s_Activated[index] = true;
        GetDisplayRenderingSize(s_Entries[index].handle, &s_Entries[index].renderingWidth,
                                &s_Entries[index].renderingHeight);
    }
    return &s_Entries[index];
}

int GetDisplayEntryCount()
{
    return s_EntryCount;
}

const void* GetDisplayEntryHandle(int index)
{
    return index >= 0 && index < s_EntryCount ? s_Entries[index].handle : nullptr;
}

void MarkDisplayForActivation(const void* handle)
{
    if (handle == nullptr)
        return;
    const int index = FindEntry(handle);
    if (index >= 0)
        s_Activated[index] = false;
}

void FireDisplaysUpdated()
{
    // The managed list is rebuilt first so that the scripts notified below see the new displays.
    RecreateManagedDisplayList();
    CoreScriptingClasses* classes = GetCoreScriptingClasses();
    if (classes == nullptr)
        return;
    ScriptingInvocation invocation(classes->displayFireDisplaysUpdated);
    invocation.Invoke();
}

bool ShouldRenderDisplay(int index)
{
    return index == 0;
}

void ResetDisplayList()
{
    for (int i = 0; i < kMaxDisplays; ++i)
    {
        s_Entries[i] = DisplayListEntry{};
        s_Activated[i] = false;
    }
    s_EntryCount = 0;
}
