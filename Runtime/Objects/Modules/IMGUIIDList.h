#pragma once

// The control ids of one behaviour's or one window's GUI code, in call
// order: each entry remembers the hint it was asked with, so that the same
// calls in the same order get the same ids in every event. The immediate-mode
// GUI module fills it; behaviours own one each.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Rect.h"

struct IDListEntry
{
    int32_t hint = 0;
    int32_t id = 0;
    bool focusable = false;
    Rectf rect{-1.0f, -1.0f, -1.0f, -1.0f};
};

struct IDList
{
    enum SearchState : int32_t
    {
        kLookingForKeyboardControl = 1,
        kJustPassedKeyboardControl = 2,
        kSearchDone = 3,
    };

    int32_t searchState = kLookingForKeyboardControl;
    int32_t firstFocusableID = -1;
    int32_t lastFocusableID = -1;
    // The last focusable id before the keyboard control, the first after it.
    int32_t previousFocusableID = -1;
    int32_t nextFocusableID = -1;
    bool keyboardControlSeen = false;
    dynamic_array<IDListEntry> entries{kMemDefault};
    // The next entry to match.
    size_t position = 0;

    // Back to the start of a pass: entries stay.
    void BeginPass()
    {
        position = 0;
        firstFocusableID = lastFocusableID = previousFocusableID = nextFocusableID = -1;
        keyboardControlSeen = false;
        searchState = kLookingForKeyboardControl;
    }
};
