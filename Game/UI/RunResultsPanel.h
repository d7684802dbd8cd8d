#pragma once

// The results of a finished run: the current character's icon, the run's
// result line, the badge of new store items and the after-run capture. The
// run statistics show it when a run finishes; it fills itself when enabled.

#include "Game/Util/Singleton.h"
#include "Kits/UIKit/AtlasSprite.h"
#include "Kits/UIKit/Label.h"
#include "Kits/UIKit/Layouts.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
class UITweenButtonSet;

class RunResultsPanel : public Singleton<RunResultsPanel>
{
public:
    static constexpr float kFirstInvokeDelay = 0.1f;
    static constexpr float kSecondInvokeDelay = 0.2f;

    UITweenButtonSet* tweens;
    FenraUI::AtlasSprite* characterIcon;
    // The next character's button: its hit area (a kit hit box or a 2D collider).
    FenraEngine::Behaviour* nextCharacterCollider;
    FenraUI::Label* resultLabel;
    orrery::String* resultTitleKey;
    // Argument 0 the localized title, 1 the result.
    orrery::String* resultFormat;
    FenraEngine::ScriptBehaviour* invokeTarget;
    FenraUI::Layout* resultGrid;
    FenraEngine::GameObject* serviceObject;
    FenraEngine::GameObject* newItemsBadge;
    FenraUI::Label* newItemsLabel;

    void Construct();
    void OnEnable() { Refresh(); }
    void SetShown(bool shown);
    void Refresh();
};
}
