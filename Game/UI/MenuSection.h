#pragma once

// One section of the main menu's strip: it finds its header (the object of
// its own name under the strip's header row), its drag area and its
// optional scroll content, and says whether it takes part in the menu.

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

    bool available;
    bool hiddenInNoSaveMode;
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
    MenuSection* section;

    void OnClick();
};
}
