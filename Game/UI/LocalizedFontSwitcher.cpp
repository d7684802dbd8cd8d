/*
 * Switches fonts and atlases by changing the replacement of a reference asset, so whatever uses
 * the reference follows without being touched itself. Start picks the root height and the first
 * font set; later changes arrive through SetFontSet or, for a new language, SwitchFontForLanguage.
 * Both routes put the former targets into replacedAtlases and replacedFonts, and the next Update
 * marks the labels changed before it unloads them.
 */
#include "Game/UI/LocalizedFontSwitcher.h"

#include "Game/Flow/GameController.h"
#include "Game/UI/Localization.h"
#include "Game/UI/LocalizationTexts.h"
#include "Game/UI/MenuPages.h"
#include "Game/Util/Live.h"
#include "Game/World/BoolPassThrough.h"
#include "Platform/Orrery/ClassLibrary/Formatting.h"
#include "Kits/UIKit/Label.h"
#include "Kits/UIKit/Root.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Resources.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/Graphics/Texture.h"

namespace Game
{
namespace
{
namespace loc = localization_texts;
using orrery::String;

// With the default font format "Fonts/{0}_{1}", the name "Latin" and set 2 give "Fonts/Latin_2".
// The number is boxed because the formatter takes an array of objects.
orrery::String* PathOf(orrery::String* format, orrery::String* name, int32_t set)
{
    auto* arguments = orrery::ArrayOf<orrery::Object*>::New(2);
    (*arguments)[0] = name;
    (*arguments)[1] = orrery::Box(set);
    return orrery::FormatComposite(format, arguments);
}

// The component of the game object at the path; null when the path holds no such object.
template<class T>
T* LoadComponent(orrery::String* path)
{
    auto* loaded = FenraEngine::Resources::Load<FenraEngine::GameObject>(path);
    return Live(loaded) ? loaded->GetComponent<T>() : nullptr;
}

// Compares with String::Equal, not by pointer. A null list contains nothing, so a font entry
// without languages is never chosen.
bool Contains(orrery::List<String*>* names, String* name)
{
    if (names != nullptr)
        for (int32_t i = 0; i < names->get_Count(); ++i)
            if (String::Equal(names->get_Item(i), name))
                return true;
    return false;
}

// A replaced target's texture, then its material.
void UnloadMaterial(FenraEngine::Material* material)
{
    if (!Live(material))
        return;
    // The texture is reached through the material, so it has to go first.
    if (FenraEngine::Texture* texture = material->get_mainTexture(); Live(texture))
        FenraEngine::Resources::UnloadAsset(texture);
    FenraEngine::Resources::UnloadAsset(material);
}
}

void LocalizedFontSwitcher::Construct()
{
    SetContentDefaults();
    // Update reads both lists without a null test, so they must exist from construction on.
    replacedAtlases = orrery::List<FenraUI::Atlas*>::New();
    replacedFonts = orrery::List<FenraUI::BitmapFont*>::New();
    Singleton::Construct();
}

// A new language leaves the font set as it is, and SetFontSet returns early for an unchanged set,
// so the font is switched directly here.
void LocalizedFontSwitcher::SwitchFontForLanguage(orrery::String* language)
{
    // Until the first font set is chosen at start, which switches the font for the language then.
    if (wantedFontSet != 0)
        SwitchLanguageFont(language, wantedFontSet);
}

void LocalizedFontSwitcher::SetRootHeight(float screenHeight)
{
    if (rootHeights == nullptr || rootHeights->GetLength() == 0)
        return;
    int32_t chosen = (*rootHeights)[0];
    // The last listed height that fits wins, so the list should ascend. With {640, 768, 1080}, a
    // screen of 900 gives 768, and one of 480 fits none and keeps the first, 640.
    for (int32_t height : *rootHeights)
        if (float(height) <= screenHeight)
            chosen = height;
    orrery::List<FenraUI::Root*>* roots = FenraUI::Root::get_list();
    FenraUI::Root* root = roots != nullptr && roots->get_Count() > 0 ? roots->get_Item(0) : nullptr;
    if (Live(root) && root->get_manualHeight() != chosen)
        root->set_manualHeight(chosen);
}

void LocalizedFontSwitcher::SelectFontSetForSize(float screenHeight)
{
    // The threshold itself still belongs to set 1: with the default 768, a height of 768 gives 1
    // and 769 gives 2.
    SetFontSet(screenHeight <= float(sizeThreshold) ? 1 : 2);
}

void LocalizedFontSwitcher::SetFontSet(int32_t set)
{
    if (set == currentFontSet)
        return;
    // Both fields change together, so Update sees no difference and does not repeat the switch.
    currentFontSet = wantedFontSet = set;
    SwitchLanguageFont(Localization::get_Language(), set);
    if (atlases == nullptr)
        return;
    for (AtlasEntry* entry : *atlases)
        if (entry != nullptr)
            PointAtlasAt(entry, PathOf(atlasPathFormat, entry->name, set));
}

void LocalizedFontSwitcher::PointAtlasAt(AtlasEntry* entry, orrery::String* path)
{
    FenraUI::Atlas* atlas = LoadComponent<FenraUI::Atlas>(path);
    if (atlas == nullptr)
    {
        // The path may be null here, since Start passes an entry's name unformatted.
        FenraEngine::Debug::LogError(Text(loc::kNoAtlas + (path != nullptr ? path->ToUtf8() : std::string())));
        return;
    }
    FenraUI::Atlas* reference = entry->referenceAtlas;
    // An atlas already in use must not enter the list, or Update would unload the material being
    // shown.
    if (!Live(reference) || atlas == reference->get_replacement())
        return;
    // The former target has to be read before set_replacement overwrites it. It may be null the
    // first time, which Update skips.
    replacedAtlases->Add(reference->get_replacement());
    reference->set_replacement(atlas);
}

void LocalizedFontSwitcher::SwitchLanguageFont(orrery::String* language, int32_t set)
{
    if (languageFonts == nullptr)
        return;
    LanguageFontEntry* found = nullptr;
    // The first entry that lists the language wins; with no match the present font stays and no
    // menu refresh is requested.
    for (LanguageFontEntry* entry : *languageFonts)
        if (entry != nullptr && Contains(entry->languages, language))
        {
            found = entry;
            break;
        }
    if (found == nullptr)
        return;
    String* path = PathOf(fontPathFormat, found->fontName, set);
    FenraUI::BitmapFont* font = LoadComponent<FenraUI::BitmapFont>(path);
    if (font == nullptr)
    {
        FenraEngine::Debug::LogError(Text(loc::kNoFont + path->ToUtf8()));
        return;
    }
    if (Live(referenceFont) && font != referenceFont->get_replacement())
    {
        replacedFonts->Add(referenceFont->get_replacement());
        referenceFont->set_replacement(font);
    }
    // Set even when the font was already the right one, since the menus' texts may have changed
    // with the language.
    menusDirty = true;
}

void LocalizedFontSwitcher::Start()
{
    // Zero differs from both sets, 1 and 2, so the first SetFontSet is certain to pass its early
    // return.
    currentFontSet = 0;
    const float height = float(FenraEngine::Screen::get_height());
    SetRootHeight(height);
    SelectFontSetForSize(height);
    if (platformAtlasGroups == nullptr)
        return;
    // These run after the font set's atlases, so for a reference atlas named in both lists the
    // platform's version wins at start.
    for (PlatformAtlasGroup* group : *platformAtlasGroups)
        if (group != nullptr && BoolPassThrough(group->platformMask) && group->entries != nullptr)
            for (AtlasEntry* entry : *group->entries)
                if (entry != nullptr)
                    PointAtlasAt(entry, entry->name);
}

void LocalizedFontSwitcher::Update()
{
    if (replacedAtlases->get_Count() > 0 || replacedFonts->get_Count() > 0)
    {
        for (FenraUI::Label* label : *Object::FindObjectsOfType<FenraUI::Label>())
            label->MarkChanged();
        // Walking backwards keeps RemoveAt from shifting entries not yet visited.
        for (int32_t i = replacedAtlases->get_Count() - 1; i >= 0; --i)
        {
            if (FenraUI::Atlas* atlas = replacedAtlases->get_Item(i); Live(atlas))
                UnloadMaterial(atlas->material);
            replacedAtlases->RemoveAt(i);
        }
        for (int32_t i = replacedFonts->get_Count() - 1; i >= 0; --i)
        {
            if (FenraUI::BitmapFont* font = replacedFonts->get_Item(i); Live(font))
                UnloadMaterial(font->material);
            replacedFonts->RemoveAt(i);
        }
        // Runs once both lists are empty and no longer hold the former targets.
        FenraEngine::Resources::UnloadUnusedAssets();
    }
    if (menusDirty)
    {
        // Cleared whatever the game state is: outside the paused and paged-menu states the request
        // is dropped, not kept for later.
        menusDirty = false;
        const int32_t state = GameController::GetStatics().state;
        if (state == GameController::kPaused || state == GameController::kPagedMenu)
            if (MenuPages* pages = MenuPages::get_Instance(); Live(pages))
                pages->SendMessage(Text(loc::kMenuRefreshMessage), FenraEngine::SendMessageOptions::DontRequireReceiver);
    }
    // Applies a value written straight to wantedFontSet. As this follows the unloading above, the
    // targets it replaces wait for the next Update.
    if (currentFontSet != wantedFontSet)
        SetFontSet(wantedFontSet);
}
}
