/*
 * Builds the scene for the localization tests, runs the player on it and cleans up afterwards.
 * Start writes the scene as a document in which later objects refer to earlier ones by id, starts
 * the player with preferences of its own, and then looks up the components that the accessors hand
 * out. Rendered frames arrive through a callback and are kept for counting lit pixels. The
 * destructor undoes what outlives the scene: the callback, the preferences file, the static state
 * and the control scheme.
 */
#include "Game/UI/Tests/LocalizationScene.h"

#include "Game/UI/Localization.h"
#include "Game/Util/Live.h"
#include "Kits/UIKit/EventCamera.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/GfxDevice/DisplaySurfaces.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Tests/Support/CapturedRows.h"

namespace localization_test
{
namespace
{
using Game::Live;

// Gives a reference as text to be spliced into the field strings of another object.
std::string Ref(int64_t id)
{
    return SceneDocument::Reference(id);
}

// English, French, German, Spanish, Russian and Arabic by their system languages.
constexpr const char* kGameEntries = R"([
    {"id": "English", "displayName": "English", "systemLanguage": 10, "variant": "", "language": "English", "cultureName": "en-US"},
    {"id": "French", "displayName": "Français", "systemLanguage": 14, "variant": "", "language": "French", "cultureName": "fr-FR"},
    {"id": "German", "displayName": "Deutsch", "systemLanguage": 15, "variant": "", "language": "German", "cultureName": "de-DE"},
    {"id": "Spanish", "displayName": "Español", "systemLanguage": 34, "variant": "", "language": "Spanish", "cultureName": "es-ES"},
    {"id": "Russian", "displayName": "Русский", "systemLanguage": 30, "variant": "", "language": "Russian", "cultureName": "ru-RU"},
    {"id": "Arabic", "displayName": "العربية", "systemLanguage": 1, "variant": "", "language": "Arabic", "cultureName": "ar-SA"}])";
}

// Stops at the first step that fails, leaves the reason in m_Error and returns false. The
// accessors may be used only after it has returned true.
bool LocalizationScene::Start(const SceneOptions& options)
{
    SceneDocument scene;
    const int32_t resources = scene.AddExternal("resources.assets");
    // The font and the atlases come first because the label, the sprite and the switcher need the
    // ids of their components.
    const auto font = scene.AddGameObject("Reference Font", {SceneDocument::Script("FenraUI.dll:FenraUI.BitmapFont")});
    const auto menuAtlas = scene.AddGameObject("Menu Atlas", {SceneDocument::Script("FenraUI.dll:FenraUI.Atlas")});
    const auto platformAtlas = scene.AddGameObject("Buttons Atlas", {SceneDocument::Script("FenraUI.dll:FenraUI.Atlas")});
    scene.AddGameObject("UI Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "orthographic": true, "orthographic size": 1}})"},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})");
    // The height of 720 is none of the switcher's root heights, so a root height of 640, 768 or
    // 1024 shows that the switcher has set it.
    const auto root = scene.AddGameObject(
        "UI Root", {SceneDocument::Script("FenraUI.dll:FenraUI.Root", R"("scalingStyle": 1, "manualHeight": 720)")});
    // The label starts with an empty text, so "Play" or "Jouer" on it can only come from the
    // localized label with the key "Play". It draws with the reference font and so follows each
    // replacement of it.
    scene.AddGameObject("Play Label",
                        {SceneDocument::Script("FenraUI.dll:FenraUI.Panel"),
                         SceneDocument::Script("FenraUI.dll:FenraUI.Label", R"("font": )" + Ref(font.components[0]) +
                                                                                R"(, "text": "", "width": 400, "height": 60)"),
                         SceneDocument::Script("LocalizedLabel", R"("key": "Play")")},
                        R"({"m_Father": )" + Ref(root.transform) + "}");
    scene.AddGameObject("Menu Sprite",
                        {SceneDocument::Script("FenraUI.dll:FenraUI.AtlasSprite",
                                               R"("atlas": )" + Ref(menuAtlas.components[0]) + R"(, "spriteName": "Frame")")},
                        R"({"m_Father": )" + Ref(root.transform) + "}");
    // The table is an object in the external resources file: fileID is the index that AddExternal
    // returned and pathID picks the object in it.
    const std::string tables = R"([{"platformMask": 1, "asset": {"fileID": )" + std::to_string(resources) +
                               R"(, "pathID": 3}}])";
    // Empty options.entries means the six game entries, and a caller's own value has to be a JSON
    // array as well. The second platform group uses the same reference atlas as the first but
    // another mask, so applying it by mistake would show as a wrong atlas name.
    scene.AddGameObject(
        "Game UI",
        {SceneDocument::Script("LanguageSelector", std::string(R"("followSystemLanguage": )") +
                                                       (options.followSystemLanguage ? "1" : "0") + R"(, "entries": )" +
                                                       (options.entries.empty() ? kGameEntries : options.entries) +
                                                       R"(, "extraTables": )" + tables),
         SceneDocument::Script(
             "LocalizedFontSwitcher",
             R"("rootHeights": [640, 768, 1024], "referenceFont": )" + Ref(font.components[0]) +
                 R"(, "languageFonts": [{"fontName": "Latin", "languages": ["English", "French", "German", "Spanish", "Russian"]},
                                        {"fontName": "Arabic", "languages": ["Arabic"]}],
                   "atlases": [{"name": "Menu", "referenceAtlas": )" +
                 Ref(menuAtlas.components[0]) + R"(}],
                   "platformAtlasGroups": [{"platformMask": 1, "entries": [{"name": "Atlases/Platform/Buttons", "referenceAtlas": )" +
                 Ref(platformAtlas.components[0]) + R"(}]}, {"platformMask": 2, "entries": [{"name": "Atlases/Elsewhere", "referenceAtlas": )" +
                 Ref(platformAtlas.components[0]) + "}]}]")});
    if (!m_Game.Build(scene.Text()))
    {
        m_Error = "the scene does not build";
        return false;
    }
    // The callback is set before the player starts so that the first frame is captured as well. It
    // holds a plain pointer to this object, which therefore has to stay in place until the
    // destructor removes it.
    SetScreenCaptureCallback(&Capture, this);
    // Preferences of the scene's own, not the user's.
    UsePlayerPrefsFile((m_Preferences / "PlayerPrefs").c_str());
    // The preferences file has to be chosen before this, because the selector reads the stored
    // choice while it starts.
    if (!m_Game.Start())
    {
        m_Error = "the player does not start";
        return false;
    }
    FenraEngine::GameObject* game = FenraEngine::GameObject::Find(orrery::String::New("Game UI"));
    FenraEngine::GameObject* label = FenraEngine::GameObject::Find(orrery::String::New("Play Label"));
    FenraEngine::GameObject* rootObject = FenraEngine::GameObject::Find(orrery::String::New("UI Root"));
    // All three objects are checked before a component is requested from them.
    if (game == nullptr || label == nullptr || rootObject == nullptr)
    {
        m_Error = "the scene's objects are missing";
        return false;
    }
    m_Selector = game->GetComponent<Game::LanguageSelector>();
    m_Switcher = game->GetComponent<Game::LocalizedFontSwitcher>();
    m_Label = label->GetComponent<FenraUI::Label>();
    m_Root = rootObject->GetComponent<FenraUI::Root>();
    if (m_Selector == nullptr || m_Switcher == nullptr || m_Label == nullptr || m_Root == nullptr)
    {
        m_Error = "the scene's components are missing";
        return false;
    }
    return true;
}

LocalizationScene::~LocalizationScene()
{
    // The callback goes first, since it would otherwise write into a frame buffer that is about to
    // be destroyed.
    SetScreenCaptureCallback(nullptr, nullptr);
    UsePlayerPrefsFile((m_Preferences / "unused").c_str());
    // Without a selector the start did not get as far as the components, and the static state
    // below is left alone.
    if (m_Selector == nullptr)
        return;
    // Assigning new statics drops the tables, the language, the replacements and the listeners, so
    // the next scene loads everything again.
    Game::Localization::GetStatics() = Game::Localization::Statics{};
    Game::LanguageSelector::GetStatics() = Game::LanguageSelector::Statics{};
    FenraUI::EventCamera::set_currentScheme(0);
}

FenraUI::Atlas* LocalizationScene::MenuAtlas() const
{
    // The scene has one such atlas, "Menu". This is the reference that sprites point to; the atlas
    // actually drawn is its replacement.
    return (*m_Switcher->atlases)[0]->referenceAtlas;
}

FenraUI::Atlas* LocalizationScene::PlatformAtlas() const
{
    // Group 0 has the mask 1, the group whose atlas the tests expect to find in use.
    return (*(*m_Switcher->platformAtlasGroups)[0]->entries)[0]->referenceAtlas;
}

// A static function, because the callback is a plain function with a context pointer, which
// carries the scene. Rows may come in either order and are stored from the top down.
void LocalizationScene::Capture(const uint8_t* rgba, int width, int height, bool bottomUp, void* self)
{
    AssignTopDownRows(static_cast<LocalizationScene*>(self)->m_Frame, rgba, width, height, bottomUp);
}

int LocalizationScene::LitPixels() const
{
    int lit = 0;
    // A pixel has four bytes and counts once if red, green or blue is above 128; alpha is ignored.
    // (200, 0, 0) is lit and (128, 128, 128) is not. The bound skips an incomplete last pixel and
    // gives 0 before a frame has arrived.
    for (size_t i = 0; i + 3 < m_Frame.size(); i += 4)
        lit += m_Frame[i] > 128 || m_Frame[i + 1] > 128 || m_Frame[i + 2] > 128;
    return lit;
}

// Null gives an empty string, so a missing text fails a comparison and does not crash the test.
std::string Utf8(orrery::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string();
}

// A target that is not live gives an empty name and get_name is not called on it, so a reference
// without a replacement shows up as a failed comparison.
std::string TargetName(FenraEngine::Object* target)
{
    return Live(target) ? Utf8(target->get_name()) : std::string();
}
}
