#pragma once

// A row of a pooled menu list (the row template's component): a label and a
// value text, a background coloured normal or highlighted, a highlight
// object, an optional icon, and a text slot for the id of what the row shows.

#include <cstdint>

#include "Game/UI/NamedEntryList.h"
#include "Game/Util/ContentFields.h"
#include "Kits/UIKit/Label.h"
#include "Kits/UIKit/TextureWidget.h"
#include "Runtime/Export/Core/GameObject.h"

namespace Game
{
class UIListRow : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_UI_LIST_ROW_FIELDS(FIELD)                                                                                \
    FIELD(FenraUI::Label*, label, nullptr)                                                                            \
    FIELD(FenraUI::Label*, value, nullptr)                                                                            \
    /* Anchored to the list's size source when the row is made. */                                                    \
    FIELD(FenraUI::Widget*, background, nullptr)                                                                      \
    FIELD(FenraEngine::Color, normalColor, (FenraEngine::Color{1.0f, 1.0f, 1.0f, 1.0f}))                              \
    FIELD(FenraEngine::Color, highlightColor, (FenraEngine::Color{1.0f, 1.0f, 1.0f, 1.0f}))                           \
    FIELD(FenraEngine::GameObject*, highlightObject, nullptr)                                                         \
    /* Shown only for a row with an icon name. */                                                                     \
    FIELD(orrery::ArrayOf<FenraEngine::GameObject*>*, iconObjects, orrery::ArrayOf<FenraEngine::GameObject*>::New(0)) \
    FIELD(FenraUI::TextureWidget*, iconTexture, nullptr)                                                              \
    /* Named values that owners set on the row's parts. */                                                            \
    FIELD(NamedEntryList*, entries, nullptr)
    GAME_CONTENT_FIELDS(UIListRow, GAME_UI_LIST_ROW_FIELDS)
    orrery::String* iconName;
    int32_t iconIndex;
    orrery::String* id;
    bool highlighted;

    void Construct();
    void Set(orrery::String* labelText, orrery::String* valueText, bool highlight, int32_t width, orrery::String* icon,
             int32_t index);
    // Above 0: the label grows freely, and wraps at exactly the width when its natural width exceeds it.
    void SetWidth(int32_t width);
};
}
