#pragma once

// The language menu: one entry per language of the language selector, built
// from a prefab at start; the current language's entry cannot be pressed.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Kits/UIKit/Label.h"
#include "Kits/UIKit/Layouts.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
class LanguageListEntry : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_LANGUAGE_LIST_ENTRY_FIELDS(FIELD)         \
    FIELD(FenraEngine::Collider2D*, collider, nullptr) \
    FIELD(FenraUI::Label*, label, nullptr)             \
    FIELD(int32_t, index, 0)
    GAME_CONTENT_FIELDS(LanguageListEntry, GAME_LANGUAGE_LIST_ENTRY_FIELDS)
    void Construct() { SetContentDefaults(); }
};

class LanguageList : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_LANGUAGE_LIST_FIELDS(FIELD)                  \
    FIELD(FenraEngine::GameObject*, entryPrefab, nullptr) \
    FIELD(FenraEngine::Transform*, container, nullptr)    \
    FIELD(FenraUI::Layout*, grid, nullptr)
    GAME_CONTENT_FIELDS(LanguageList, GAME_LANGUAGE_LIST_FIELDS)
    void Construct() { SetContentDefaults(); }
    orrery::ArrayOf<LanguageListEntry*>* entries;

    void Start() { Build(); }
    void Build();
    void Refresh();
};
}
