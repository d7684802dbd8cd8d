#pragma once

// The results of a finished run: the current character's icon, the run's
// result line, the badge of new store items and the after-run capture. The
// run statistics show it when a run finishes; it fills itself when enabled.

#include "Game/UI/ResultsTexts.h"
#include "Game/Util/ContentFields.h"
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

#define GAME_RUN_RESULTS_PANEL_FIELDS(FIELD)                                          \
    FIELD(UITweenButtonSet*, tweens, nullptr)                                         \
    FIELD(FenraUI::AtlasSprite*, characterIcon, nullptr)                              \
    /* The next character's button: its hit area (a kit hit box or a 2D collider). */ \
    FIELD(FenraEngine::Behaviour*, nextCharacterCollider, nullptr)                    \
    FIELD(FenraUI::Label*, resultLabel, nullptr)                                      \
    FIELD(orrery::String*, resultTitleKey, nullptr)                                   \
    /* Argument 0 the localized title, 1 the result. */                               \
    FIELD(orrery::String*, resultFormat, Text(results_texts::kDefaultResultFormat))   \
    FIELD(FenraEngine::ScriptBehaviour*, invokeTarget, nullptr)                       \
    FIELD(FenraUI::Layout*, resultGrid, nullptr)                                      \
    FIELD(FenraEngine::GameObject*, serviceObject, nullptr)                           \
    FIELD(FenraEngine::GameObject*, newItemsBadge, nullptr)                           \
    FIELD(FenraUI::Label*, newItemsLabel, nullptr)
    GAME_CONTENT_FIELDS(RunResultsPanel, GAME_RUN_RESULTS_PANEL_FIELDS)

    void Construct();
    void OnEnable() { Refresh(); }
    void SetShown(bool shown);
    void Refresh();
};
}
