#pragma once

// The platform display list: at most kMaxDisplays entries, the main display
// first. A display that goes away leaves a free entry, so the indices of the
// others do not move; a new display takes the first free entry.

#include <cstdint>

inline constexpr int kMaxDisplays = 8;

struct DisplayListEntry
{
    // The key under which the display manager knows the display; null: free.
    const void* handle = nullptr;
    // The display surface's target size, filled on the first access after activation was cleared
    // (the display's surface is then made when it has none).
    int32_t renderingWidth = 0;
    int32_t renderingHeight = 0;
};

// Frees the entries of displays not among `handles`, lists the new ones,
// clears every activation and marks the display list changed.
void UpdateDisplayList(const void* const* handles, int count);
// Null for an index out of range or a free entry.
DisplayListEntry* GetDisplayEntry(int index);
int GetDisplayEntryCount();
// The entry's handle without activating it; null for a free entry or an index out of range.
const void* GetDisplayEntryHandle(int index);
// The display's surface was rebuilt: its size is taken again on the next access.
void MarkDisplayForActivation(const void* handle);
// The list was rebuilt for the managed side, then "FireDisplaysUpdated" runs there.
void FireDisplaysUpdated();
// Only the main display is rendered.
bool ShouldRenderDisplay(int index);
// Back to an empty list.
void ResetDisplayList();
