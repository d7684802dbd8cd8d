#pragma once

// Small behaviours of the menus and the run's end: a label filled by a text
// provider (the run's distance is one), two object groups switched by a
// stored preference, the replay button, the cloud-save switch and a
// behaviour that hides its own object.

#include <cstdint>

#include "Game/UI/ResultsTexts.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Kits/UIKit/Label.h"
#include "Runtime/Export/Core/ScriptableObject.h"

namespace Game
{
// A text for a label; a kind of provider overrides GetText.
class TextProvider : public FenraEngine::ScriptableObject
{
public:
    virtual orrery::String* GetText() { return orrery::String::New(""); }
};

// The distance of the current run: the number in its format, then the localized unit.
class RunDistanceText : public TextProvider
{
public:
#define GAME_RUN_DISTANCE_TEXT_FIELDS(FIELD)                                \
    FIELD(orrery::String*, format, Text(results_texts::kRunDistanceFormat)) \
    FIELD(orrery::String*, unitKey, nullptr)
    GAME_CONTENT_FIELDS(RunDistanceText, GAME_RUN_DISTANCE_TEXT_FIELDS)

    void Construct();
    orrery::String* GetText() override;
};

// A number of coins in the localized format of the key: the coins owned, or those of the current run.
class CoinCountText : public TextProvider
{
public:
#define GAME_COIN_COUNT_TEXT_FIELDS(FIELD)     \
    FIELD(orrery::String*, formatKey, nullptr) \
    FIELD(bool, ofTheRun, false)
    GAME_CONTENT_FIELDS(CoinCountText, GAME_COIN_COUNT_TEXT_FIELDS)
    void Construct() { SetContentDefaults(); FenraEngine::ScriptableObject::Construct(); }

    orrery::String* GetText() override;
};

class ProvidedLabel : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_PROVIDED_LABEL_FIELDS(FIELD)   \
    FIELD(FenraUI::Label*, label, nullptr)  \
    FIELD(TextProvider*, provider, nullptr)
    GAME_CONTENT_FIELDS(ProvidedLabel, GAME_PROVIDED_LABEL_FIELDS)
    void Construct() { SetContentDefaults(); }

    void OnEnable() { Refresh(); }
    void Refresh();
};

class PrefsToggleGroup : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_PREFS_TOGGLE_GROUP_FIELDS(FIELD)                                    \
    FIELD(int32_t, state, 0)                                                     \
    FIELD(orrery::ArrayOf<FenraEngine::GameObject*>*, objectsWhenSet, nullptr)   \
    FIELD(orrery::ArrayOf<FenraEngine::GameObject*>*, objectsWhenUnset, nullptr) \
    FIELD(orrery::String*, prefKey, nullptr)
    GAME_CONTENT_FIELDS(PrefsToggleGroup, GAME_PREFS_TOGGLE_GROUP_FIELDS)
    void Construct() { SetContentDefaults(); }

    void Start();
    // A stored 1 unsets the group; any other value sets it.
    void Apply(int32_t value);
};

class ReplayButton : public FenraEngine::ScriptBehaviour
{
public:
    static constexpr float kTransitionDuration = 0.5f;

#define GAME_REPLAY_BUTTON_FIELDS(FIELD)           \
    /* The game state in which the button acts. */ \
    FIELD(int32_t, state, 0)
    GAME_CONTENT_FIELDS(ReplayButton, GAME_REPLAY_BUTTON_FIELDS)
    void Construct() { SetContentDefaults(); }

    void OnClick();
};

class CloudSyncToggle : public FenraEngine::ScriptBehaviour
{
public:
    void SetCloudEnabled(bool enabled);
    // The change of the kit toggle on its object.
    void OnToggleChanged();
};

class SelfHider : public FenraEngine::ScriptBehaviour
{
public:
    void Hide() { get_gameObject()->SetActive(false); }
};
}
