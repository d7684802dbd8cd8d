#pragma once

// The coin store as the player runs it: the statistics service, the goal
// manager, the dialog box (title and message labels) over the page manager,
// the global sound object, a game mode list with a wingsuit mode (kind 2),
// the store catalog with the articles given, and the store page (inactive
// under "Menus" until a test shows it) whose row prefab carries every part of a row:
// states, badge, labels, a button with a hit box, an anchor for decorations
// and a pip container, with a pip prefab and a decoration prefab beside it.
// Optionally the save manager under the game controller. Localization keys
// that no table has show as they are, so the catalog's keys are the texts
// and formats the tests read.

#include <string>

#include "Tests/Support/GameTestScene.h"

namespace store_test
{
// The catalog's keys, each its own raw text.
std::string CatalogKeys();
// An article record of the catalog: the fields given, the rest at their defaults.
std::string Article(const std::string& fields);
// `articles`: the records of the catalog's "items" array, comma-separated.
SceneDocument StoreScene(const std::string& articles, bool withSaveManager = false);
}
