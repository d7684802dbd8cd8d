#pragma once

// Where the labels' reference font and the reference atlases point: the
// font that covers the current language's script in the current font set (1
// for screens up to `sizeThreshold` pixels high, 2 above), each atlas at its
// version for the font set, and platform atlases once at start. Targets are
// loaded from resources by path; a replaced target stays loaded until the
// next frame has marked every label changed, then it is unloaded. The UI
// root's manual height is chosen from `rootHeights` by the screen height.

#include <cstdint>

#include "Game/UI/LocalizationTexts.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Kits/UIKit/Assets.h"

namespace Game
{
class LanguageFontEntry : public orrery::Object
{
public:
#define GAME_LANGUAGE_FONT_ENTRY_FIELDS(FIELD)                \
    FIELD(orrery::String*, fontName, nullptr)                 \
    /* Column names of the localization tables. */            \
    FIELD(orrery::List<orrery::String*>*, languages, nullptr)
    GAME_CONTENT_FIELDS(LanguageFontEntry, GAME_LANGUAGE_FONT_ENTRY_FIELDS)

    void Construct() { SetContentDefaults(); }
};

class AtlasEntry : public orrery::Object
{
public:
#define GAME_ATLAS_ENTRY_FIELDS(FIELD)              \
    FIELD(orrery::String*, name, nullptr)           \
    FIELD(FenraUI::Atlas*, referenceAtlas, nullptr)
    GAME_CONTENT_FIELDS(AtlasEntry, GAME_ATLAS_ENTRY_FIELDS)

    void Construct() { SetContentDefaults(); }
};

class PlatformAtlasGroup : public orrery::Object
{
public:
#define GAME_PLATFORM_ATLAS_GROUP_FIELDS(FIELD)            \
    FIELD(int32_t, platformMask, 0)                        \
    /* Each entry's name is a whole resource path. */      \
    FIELD(orrery::ArrayOf<AtlasEntry*>*, entries, nullptr)
    GAME_CONTENT_FIELDS(PlatformAtlasGroup, GAME_PLATFORM_ATLAS_GROUP_FIELDS)

    void Construct() { SetContentDefaults(); }
};

class LocalizedFontSwitcher : public Singleton<LocalizedFontSwitcher>
{
public:
#define GAME_LOCALIZED_FONT_SWITCHER_FIELDS(FIELD)                                      \
    FIELD(int32_t, sizeThreshold, 768)                                                  \
    FIELD(orrery::ArrayOf<int32_t>*, rootHeights, nullptr)                              \
    FIELD(FenraUI::BitmapFont*, referenceFont, nullptr)                                 \
    /* Formatted with (name, font set). */                                              \
    FIELD(orrery::String*, fontPathFormat, Text(localization_texts::kFontPathFormat))   \
    FIELD(orrery::String*, atlasPathFormat, Text(localization_texts::kAtlasPathFormat)) \
    FIELD(orrery::ArrayOf<LanguageFontEntry*>*, languageFonts, nullptr)                 \
    FIELD(orrery::ArrayOf<AtlasEntry*>*, atlases, nullptr)                              \
    FIELD(orrery::ArrayOf<PlatformAtlasGroup*>*, platformAtlasGroups, nullptr)
    GAME_CONTENT_FIELDS(LocalizedFontSwitcher, GAME_LOCALIZED_FONT_SWITCHER_FIELDS)
    bool menusDirty;
    int32_t currentFontSet;
    int32_t wantedFontSet;
    orrery::List<FenraUI::Atlas*>* replacedAtlases;
    orrery::List<FenraUI::BitmapFont*>* replacedFonts;

    void Construct();

    void SwitchFontForLanguage(orrery::String* language);
    void SetRootHeight(float screenHeight);
    void SelectFontSetForSize(float screenHeight);
    void SetFontSet(int32_t set);
    void ApplyFontSet(int32_t set) { SetFontSet(set); }
    int32_t get_FontSet() { return wantedFontSet; }
    void SwitchLanguageFont(orrery::String* language, int32_t set);

    void Start();
    void Update();

private:
    // Points the reference atlas at the atlas of the loaded object, keeping the former target for unloading.
    void PointAtlasAt(AtlasEntry* entry, orrery::String* path);
};
}
