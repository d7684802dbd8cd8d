/*
 * Compile-time message and label strings; being inline, they can be included by several source
 * files and still have one definition. Several end in a space because a value, such as an x or an
 * index, belongs directly after them.
 */
#pragma once

// The items' fixed texts: log messages and label pieces.

namespace Game::item_texts
{
inline constexpr const char* kNoZoneAt = "No item zone holds the terrain point; nothing is placed at x = ";
inline constexpr const char* kOptionWithoutPrefab = "An item option has neither an item nor a prefab; nothing is placed for the item asset ";
inline constexpr const char* kPatternWithoutItem = "An item pattern element of item content has no item; nothing is placed.";
inline constexpr const char* kPatternWithoutPrefab = "An item pattern element of prefab content has no prefab; nothing is placed.";
inline constexpr const char* kLabelSeparator = ": ";
inline constexpr const char* kNoSpanItem = "ItemSpawner: no item group to stock a queued stretch with, at index ";
}
