#pragma once

// A row of a pooled menu list (the row template's component): a label and a
// value text, a background coloured normal or highlighted, a highlight
// object, an optional icon, and a text slot for the id of what the row shows.

#include <cstdint>

#include "Game/UI/NamedEntryList.h"
#include "Kits/UIKit/Label.h"
#include "Kits/UIKit/TextureWidget.h"
#include "Runtime/Export/Core/GameObject.h"

namespace Game
{
class UIListRow : public FenraEngine::ScriptBehaviour
{
public:
    FenraUI::Label* label;
    FenraUI::Label* value;
    // Anchored to the list's size source when the row is made.
    FenraUI::Widget* background;
    FenraEngine::Color normalColor;
    FenraEngine::Color highlightColor;
    FenraEngine::GameObject* highlightObject;
    // Shown only for a row with an icon name.
    orrery::ArrayOf<FenraEngine::GameObject*>* iconObjects;
    FenraUI::TextureWidget* iconTexture;
    // Named values that owners set on the row's parts.
    NamedEntryList* entries;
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
