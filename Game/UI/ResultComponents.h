#pragma once

// Small behaviours of the menus and the run's end: a label filled by a text
// provider (the run's distance is one), two object groups switched by a
// stored preference, the replay button, the cloud-save switch and a
// behaviour that hides its own object.

#include <cstdint>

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
    orrery::String* format;
    orrery::String* unitKey;

    void Construct();
    orrery::String* GetText() override;
};

// A number of coins in the localized format of the key: the coins owned, or those of the current run.
class CoinCountText : public TextProvider
{
public:
    orrery::String* formatKey;
    bool ofTheRun;

    orrery::String* GetText() override;
};

class ProvidedLabel : public FenraEngine::ScriptBehaviour
{
public:
    FenraUI::Label* label;
    TextProvider* provider;

    void OnEnable() { Refresh(); }
    void Refresh();
};

class PrefsToggleGroup : public FenraEngine::ScriptBehaviour
{
public:
    int32_t state;
    orrery::ArrayOf<FenraEngine::GameObject*>* objectsWhenSet;
    orrery::ArrayOf<FenraEngine::GameObject*>* objectsWhenUnset;
    orrery::String* prefKey;

    void Start();
    // A stored 1 unsets the group; any other value sets it.
    void Apply(int32_t value);
};

class ReplayButton : public FenraEngine::ScriptBehaviour
{
public:
    static constexpr float kTransitionDuration = 0.5f;

    // The game state in which the button acts.
    int32_t state;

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
