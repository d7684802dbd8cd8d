#pragma once

// One section of the main menu's strip: it finds its header (the object of
// its own name under the strip's header row), its drag area and its
// optional scroll content, and says whether it takes part in the menu.

#include "Game/Util/ContentFields.h"
#include "Kits/UIKit/EventCamera.h"
#include "Kits/UIKit/Label.h"
#include "Kits/UIKit/Panel.h"
#include "Kits/UIKit/ScrollView.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class MenuSection : public FenraEngine::ScriptBehaviour
{
public:
    // The child whose widget catches horizontal drags, and the child holding the scroll content.
    static constexpr const char* kDragAreaChild = "DragArea";
    static constexpr const char* kScrollChild = "Scroll";

#define GAME_MENU_SECTION_FIELDS(FIELD)    \
    FIELD(bool, available, false)          \
    FIELD(bool, hiddenInNoSaveMode, false)
    GAME_CONTENT_FIELDS(MenuSection, GAME_MENU_SECTION_FIELDS)
    void Construct() { SetContentDefaults(); }
    orrery::String* title;
    bool visible;
    FenraEngine::Transform* self;
    FenraEngine::Transform* header;
    FenraUI::Widget* dragArea;
    FenraUI::Label* headerLabel;
    float span;
    bool hasScrollContent;
    FenraUI::Panel* scrollPanel;
    FenraEngine::Transform* scrollRoot;
    FenraUI::ScrollView* scrollView;

    // Whether the section stays in the menu.
    bool Refresh();
    // False when the header (and with it its label) is missing.
    bool BindWidgets(FenraEngine::Transform* headerRow);
    void FitHeaderCollider(int32_t headerGap);
    FenraUI::HitBox* GetHeaderCollider();
};

// A button that opens the main menu's strip at its section: from outside the
// strip (a menu button beside the state change it makes) the strip is put
// there at once; from the strip's own header row it scrolls there.
class MenuSectionButton : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_MENU_SECTION_BUTTON_FIELDS(FIELD) \
    FIELD(MenuSection*, section, nullptr)
    GAME_CONTENT_FIELDS(MenuSectionButton, GAME_MENU_SECTION_BUTTON_FIELDS)
    void Construct() { SetContentDefaults(); }

    void OnClick();
};
}
