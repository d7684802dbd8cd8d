#pragma once

// The coin store as the player runs it: a UI camera with the kit's event
// camera over a root of one unit per screen pixel (origin at the centre),
// the statistics service with analytics, the goal manager, the dialog box (title and
// message labels) over the page manager, the global sound object, a game
// mode list with a wingsuit mode (kind 2), the store catalog with the
// articles given, and the store page (inactive under "Menus" until a test
// shows it; its rows are listed down from the root's centre, 100 units
// apart). The row prefab carries every part of a row: a hit box taking taps,
// states, badge, labels, a button, an anchor for decorations and a pip
// container, with a pip prefab and a decoration prefab ("Decoration")
// beside it. Optionally the save manager under the game controller.
// Localization keys that no table has show as they are, so the catalog's
// keys are the texts and formats the tests read.

#include <string>

#include "Tests/Support/GameTestScene.h"

namespace store_test
{
// Stands for the decoration prefab in an article's fields: "extraPrefab": kDecoration.
inline constexpr const char* kDecoration = "\"DECORATION\"";
// The catalog's keys, each its own raw text.
std::string CatalogKeys();
// An article record of the catalog: the fields given, the rest at their defaults.
std::string Article(const std::string& fields);
// `articles`: the records of the catalog's "items" array, comma-separated.
SceneDocument StoreScene(const std::string& articles, bool withSaveManager = false);
}
