#pragma once

// The game's localization as the player runs it: a UI camera and root, a
// label in the reference font that shows the key "Play" (LocalizedLabel),
// a sprite in a reference atlas, and the game's UI object with the language
// selector (the game's six languages, the extra store table) and the font
// switcher (Latin and Arabic fonts, the menu atlas, the platform atlas),
// over the game's own tables, fonts and atlases from its resources.

#include <cstdint>
#include <string>
#include <vector>

#include "Game/UI/LanguageSelector.h"
#include "Game/UI/LocalizedFontSwitcher.h"
#include "Kits/UIKit/AtlasSprite.h"
#include "Kits/UIKit/Label.h"
#include "Kits/UIKit/Root.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/TemporaryFolder.h"

namespace localization_test
{
struct SceneOptions
{
    bool followSystemLanguage = true;
    // Entries' JSON (LanguageEntry records) in place of the game's six.
    std::string entries;
};

class LocalizationScene
{
public:
    // False, with the reason (Error), when the scene does not build or start.
    bool Start(const SceneOptions& options = {});
    // The class-wide state of localization and the language choice is reset: the next scene starts afresh.
    ~LocalizationScene();
    const std::string& Error() const { return m_Error; }
    void RunFrames(int count) { m_Game.RunFrames(count); }

    Game::LanguageSelector* Selector() const { return m_Selector; }
    Game::LocalizedFontSwitcher* Switcher() const { return m_Switcher; }
    FenraUI::Label* SceneLabel() const { return m_Label; }
    FenraUI::Root* SceneRoot() const { return m_Root; }
    FenraUI::BitmapFont* ReferenceFont() const { return m_Switcher->referenceFont; }
    FenraUI::Atlas* MenuAtlas() const;
    FenraUI::Atlas* PlatformAtlas() const;
    // Pixels of the last presented frame brighter than mid-grey in any channel.
    int LitPixels() const;

private:
    static void Capture(const uint8_t* rgba, int width, int height, bool bottomUp, void* self);

    std::vector<uint8_t> m_Frame;
    TemporaryFolder m_Preferences;
    GameTestScene m_Game;
    Game::LanguageSelector* m_Selector = nullptr;
    Game::LocalizedFontSwitcher* m_Switcher = nullptr;
    FenraUI::Label* m_Label = nullptr;
    FenraUI::Root* m_Root = nullptr;
    std::string m_Error;
};

// The text of a managed string ("" for null).
std::string Utf8(orrery::String* text);
// The replacement target's object name ("" when none).
std::string TargetName(FenraEngine::Object* target);
}
