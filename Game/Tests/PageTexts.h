#pragma once

// What a page of the built game shows as text, read from its interface tree: every drawn label with its text, and
// the faults a player would see in it. A text is at fault when it is a table's key or a format left unfilled, when
// a localized label's key has no text in the current language, when it keeps the English text of a key translated
// otherwise, when its font lacks one of its characters, or when it runs out of its box: its own rectangle, the
// backings it is drawn on (its button's, its page's panel) and the screen, or when its button overlaps another's or
// a control without a text (a slider, a switch).
// Read from a frame, a text is at fault when its letters do not stand out in its box.

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/UI/LocalizedLabel.h"
#include "Game/UI/Localization.h"
#include "Game/UI/UIPages.h"
#include "Kits/UIKit/Assets.h"
#include "Kits/UIKit/AtlasSprite.h"
#include "Kits/UIKit/Controls.h"
#include "Kits/UIKit/Label.h"
#include "Kits/UIKit/Panel.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game::page_texts
{
// A rectangle in interface units from the screen's centre (720 to the screen's height).
struct Box
{
    float left, bottom, right, top;
    bool Contains(const Box& inner, float slack) const
    {
        return inner.left >= left - slack && inner.right <= right + slack && inner.bottom >= bottom - slack &&
               inner.top <= top + slack;
    }
    bool Overlaps(const Box& other) const
    {
        return left < other.right && other.left < right && bottom < other.top && other.bottom < top;
    }
};

inline Box BoxOf(FenraUI::Widget* widget)
{
    FenraEngine::Transform* root = UIPages::get_Instance()->uiRoot->get_transform();
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (FenraEngine::Vector3 corner : *widget->get_worldCorners())
    {
        const FenraEngine::Vector3 at = root->InverseTransformPoint(corner);
        box = {std::min(box.left, at.x), std::min(box.bottom, at.y), std::max(box.right, at.x), std::max(box.top, at.y)};
    }
    return box;
}

// Where the widget can be drawn: the screen, cut to the clip regions of the clipping panels above it.
inline Box ShownAreaOf(FenraUI::Widget* widget)
{
    UIPages* pages = UIPages::get_Instance();
    FenraEngine::Transform* root = pages->uiRoot->get_transform();
    Box area{-pages->virtualWidth / 2.0f, -pages->virtualHeight / 2.0f, pages->virtualWidth / 2.0f, pages->virtualHeight / 2.0f};
    for (FenraEngine::Transform* at = widget->get_transform(); at != nullptr; at = at->get_parent())
        if (FenraUI::Panel* panel = at->GetComponent<FenraUI::Panel>(); panel != nullptr && panel->get_clipping() == 1)
        {
            const FenraEngine::Vector4 region = panel->get_finalClipRegion();
            const FenraEngine::Vector3 low = root->InverseTransformPoint(at->TransformPoint(region.x, region.y, 0.0f));
            const FenraEngine::Vector3 high = root->InverseTransformPoint(at->TransformPoint(region.z, region.w, 0.0f));
            area = {std::max(area.left, std::min(low.x, high.x)), std::max(area.bottom, std::min(low.y, high.y)),
                    std::min(area.right, std::max(low.x, high.x)), std::min(area.top, std::max(low.y, high.y))};
        }
    return area;
}

// How a box of the interface is drawn in a frame of the 1280 x 720 screen: the shares of its pixels that are light
// (a text's letters, also when shown at the pages' 0.8 alpha over a dark backing) and dark (their outline, a panel).
struct Ink
{
    float light = 0.0f, dark = 0.0f;
};
inline Ink InkIn(const camera_test::CapturedFrame& frame, const Box& box)
{
    Ink ink;
    int count = 0;
    for (int y = std::max(0, int(360.0f - box.top)); y < std::min(frame.height, int(360.0f - box.bottom)); ++y)
        for (int x = std::max(0, int(640.0f + box.left)); x < std::min(frame.width, int(640.0f + box.right)); ++x)
        {
            const uint8_t* pixel = frame.At(x, y);
            const int luma = (pixel[0] * 3 + pixel[1] * 6 + pixel[2]) / 10;
            ink.light += luma > 180 ? 1.0f : 0.0f;
            ink.dark += luma < 80 ? 1.0f : 0.0f;
            ++count;
        }
    if (count > 0)
        ink = {ink.light / float(count), ink.dark / float(count)};
    return ink;
}

// The printed text's box: its printed size placed in the label's rectangle as the label aligns it.
inline Box TextBoxOf(FenraUI::Label* label)
{
    const Box rect = BoxOf(label);
    const FenraEngine::Vector2 printed = label->get_printedSize();
    const float scale = label->get_width() > 0 ? (rect.right - rect.left) / static_cast<float>(label->get_width()) : 1.0f;
    const float w = printed.x * scale, h = printed.y * scale;
    const int32_t alignment = label->get_alignment();
    const float centreX = (rect.left + rect.right) / 2.0f, centreY = (rect.bottom + rect.top) / 2.0f;
    const float left = alignment == 1 ? rect.left : alignment == 3 ? rect.right - w : centreX - w / 2.0f;
    return {left, centreY - h / 2.0f, left + w, centreY + h / 2.0f};
}

// The backings a label is drawn on, each once: the sliced pictures of its own object and of the objects above it,
// and those beside it under these objects under which its centre lies (a page's panel, a button's backing). A label
// made to fit an icon (a badge's count) is drawn on that icon alone.
inline std::vector<FenraUI::AtlasSprite*> BackingsOf(FenraUI::Label* label)
{
    static const std::set<std::string> kBackings = {"Panel", "MenuButton", "Button"};
    const Box rect = BoxOf(label);
    const float x = (rect.left + rect.right) / 2.0f, y = (rect.bottom + rect.top) / 2.0f;
    std::vector<FenraUI::AtlasSprite*> backings;
    const auto take = [&](FenraEngine::GameObject* object, bool beside) {
        bool icon = false;
        for (FenraUI::AtlasSprite* sprite : *object->GetComponents<FenraUI::AtlasSprite>())
        {
            if (!sprite->get_enabled() || sprite->get_finalAlpha() < 0.05f)
                continue;
            const bool isIcon = kBackings.count(sprite->get_spriteName()->ToUtf8()) == 0;
            if (isIcon && (beside || !BoxOf(sprite).Contains(rect, 1.0f)))
                continue;
            icon = icon || isIcon;
            if ((beside && !BoxOf(sprite).Contains({x, y, x, y}, 0.0f)) ||
                std::find(backings.begin(), backings.end(), sprite) != backings.end())
                continue;
            backings.push_back(sprite);
        }
        return icon;
    };
    for (FenraEngine::Transform* at = label->get_transform(); at != nullptr; at = at->get_parent())
    {
        if (take(at->get_gameObject(), false) && at != label->get_transform())
            break;
        for (int32_t i = 0; i < at->get_childCount(); ++i)
            if (FenraEngine::GameObject* child = at->GetChild(i)->get_gameObject(); child->get_activeSelf())
                take(child, true);
    }
    return backings;
}

// The texts of the languages' table by key, and the English one.
struct Tables
{
    int32_t language = -1, english = -1;
    std::set<std::string> keys;
    // English texts whose translation in the current language is another text.
    std::set<std::string> untranslatedEnglish;

    static Tables Current()
    {
        Tables tables;
        Localization::Texts* names = Localization::GetStatics().languageNames;
        for (int32_t i = 0; names != nullptr && i < names->GetLength(); ++i)
        {
            const std::string name = (*names)[i]->ToUtf8();
            if (name == Localization::get_Language()->ToUtf8())
                tables.language = i;
            if (name == "English")
                tables.english = i;
        }
        const auto textOf = [](Localization::Texts* texts, int32_t index) {
            return index >= 0 && index < texts->GetLength() && (*texts)[index] != nullptr ? (*texts)[index]->ToUtf8() : "";
        };
        std::set<std::string> ownTexts;
        Localization::get_Dictionary()->ForEach([&](orrery::String* key, Localization::Texts* texts) {
            tables.keys.insert(key->ToUtf8());
            ownTexts.insert(textOf(texts, tables.language));
            const std::string english = textOf(texts, tables.english);
            if (tables.language != tables.english && !english.empty() && english != textOf(texts, tables.language))
                tables.untranslatedEnglish.insert(english);
        });
        // A text that is also some key's text in this language is that key's text.
        for (const std::string& own : ownTexts)
            tables.untranslatedEnglish.erase(own);
        return tables;
    }
    bool HasOwnText(const std::string& key) const
    {
        Localization::LanguageTable* table = Localization::get_Dictionary();
        Localization::Texts* texts = nullptr;
        return table->TryGetValue(orrery::String::New(key.c_str()), &texts) && texts != nullptr && language >= 0 &&
               language < texts->GetLength() && (*texts)[language] != nullptr && (*texts)[language]->GetLength() > 0;
    }
};

// The code points of UTF-8 text.
inline std::u32string CodePoints(const std::string& text)
{
    std::u32string points;
    for (size_t i = 0; i < text.size();)
    {
        const auto byte = static_cast<unsigned char>(text[i]);
        const int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? byte : byte & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + k < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        points.push_back(c);
        i += length;
    }
    return points;
}

inline std::string NameOf(FenraEngine::Component* component)
{
    return component->get_gameObject()->get_name()->ToUtf8();
}

// The labels under the object (the interface's root when null) that are on the screen: enabled, not faded out,
// and inside the area they can be drawn in (not a prefab kept off the screen, not a section scrolled away).
inline std::vector<FenraUI::Label*> LabelsInSightUnder(FenraEngine::GameObject* top)
{
    std::vector<FenraUI::Label*> labels;
    FenraEngine::GameObject* root = top != nullptr ? top : UIPages::get_Instance()->uiRoot->get_gameObject();
    for (FenraUI::Label* label : *root->GetComponentsInChildren<FenraUI::Label>(false))
        if (label->get_enabled() && label->get_finalAlpha() >= 0.05f && ShownAreaOf(label).Overlaps(BoxOf(label)))
            labels.push_back(label);
    return labels;
}

// The share of the box's pixels that stand out of the rest: whose brightness is far from the box's median one. A
// text drawn in its box makes letters (and their outline) stand out of its backing or of the scene behind it.
inline float StandingOutShareIn(const camera_test::CapturedFrame& frame, const Box& box)
{
    std::vector<int> lumas;
    for (int y = std::max(0, int(360.0f - box.top)); y < std::min(frame.height, int(360.0f - box.bottom)); ++y)
        for (int x = std::max(0, int(640.0f + box.left)); x < std::min(frame.width, int(640.0f + box.right)); ++x)
        {
            const uint8_t* pixel = frame.At(x, y);
            lumas.push_back((pixel[0] * 3 + pixel[1] * 6 + pixel[2]) / 10);
        }
    if (lumas.empty())
        return 0.0f;
    std::vector<int> sorted = lumas;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const int median = sorted[sorted.size() / 2];
    const auto outstanding = std::count_if(lumas.begin(), lumas.end(), [&](int luma) { return std::abs(luma - median) > 60; });
    return static_cast<float>(outstanding) / static_cast<float>(lumas.size());
}

// Whether the upper widget is drawn over the lower one: its panel lies above the other's, or in the same panel its
// depth is higher.
inline bool DrawnOver(FenraUI::Widget* upper, FenraUI::Widget* lower)
{
    FenraUI::Panel* upperPanel = upper->get_panel();
    FenraUI::Panel* lowerPanel = lower->get_panel();
    const int32_t upperDepth = upperPanel != nullptr ? upperPanel->get_depth() : 0;
    const int32_t lowerDepth = lowerPanel != nullptr ? lowerPanel->get_depth() : 0;
    return upperDepth != lowerDepth ? upperDepth > lowerDepth : upper->get_depth() > lower->get_depth();
}

// Whether a box shown over the page (a card, a notice: a panel's picture drawn over the label and not one of its
// backings) covers the middle of the label's text.
inline bool CoveredByABoxOver(FenraUI::Widget* widget, const Box& shown, const std::vector<FenraUI::AtlasSprite*>& backings,
                              FenraEngine::GameObject* root)
{
    const float x = (shown.left + shown.right) / 2.0f, y = (shown.bottom + shown.top) / 2.0f;
    for (FenraUI::AtlasSprite* sprite : *root->GetComponentsInChildren<FenraUI::AtlasSprite>(false))
        if (sprite != widget && sprite->get_enabled() && sprite->get_finalAlpha() >= 0.5f &&
            sprite->get_spriteName()->ToUtf8() == "Panel" && std::find(backings.begin(), backings.end(), sprite) == backings.end() &&
            BoxOf(sprite).Contains({x, y, x, y}, 0.0f) && DrawnOver(sprite, widget))
            return true;
    return false;
}
inline bool CoveredByABoxOver(FenraUI::Label* label, FenraEngine::GameObject* root)
{
    return CoveredByABoxOver(label, TextBoxOf(label), BackingsOf(label), root);
}

// The labels in sight under the object whose text does not show in the frame, each a line naming the label. A
// label dimmed on purpose (drawn at under half its alpha, as the paged menu's headers of the sections not shown)
// or covered by a box shown over it is not looked for.
inline std::vector<std::string> UndrawnTextsUnder(const camera_test::CapturedFrame& frame, FenraEngine::GameObject* top)
{
    FenraEngine::GameObject* root = top != nullptr ? top : UIPages::get_Instance()->uiRoot->get_gameObject();
    std::vector<std::string> faults;
    for (FenraUI::Label* label : LabelsInSightUnder(top))
    {
        const std::string text = label->get_text()->ToUtf8();
        if (text.find_first_not_of(' ') == std::string::npos || label->get_finalAlpha() < 0.5f ||
            CoveredByABoxOver(label, root))
            continue;
        if (StandingOutShareIn(frame, TextBoxOf(label)) < 0.03f)
            faults.push_back(NameOf(label) + " \"" + text + "\": its letters do not show in the frame");
    }
    return faults;
}

// The button a label is drawn on: its nearest backing of a button's picture, or null.
inline FenraUI::AtlasSprite* ButtonOf(FenraUI::Label* label)
{
    for (FenraUI::AtlasSprite* backing : BackingsOf(label))
        if (const std::string name = backing->get_spriteName()->ToUtf8(); name == "MenuButton" || name == "Button")
            return backing;
    return nullptr;
}

// The faults of the texts drawn under the object (the interface's root when null), each a line naming the label.
inline std::vector<std::string> FaultsUnder(FenraEngine::GameObject* top)
{
    const Tables tables = Tables::Current();
    std::vector<std::string> faults;
    // The buttons in sight, each checked against those before it (a button under a box shown over it is not).
    FenraEngine::GameObject* root = top != nullptr ? top : UIPages::get_Instance()->uiRoot->get_gameObject();
    std::vector<std::pair<FenraUI::Label*, FenraUI::AtlasSprite*>> buttons;
    for (FenraUI::Label* label : LabelsInSightUnder(top))
        if (FenraUI::AtlasSprite* button = ButtonOf(label); button != nullptr && !CoveredByABoxOver(label, root))
        {
            for (const auto& [other, otherButton] : buttons)
                if (otherButton != button && BoxOf(otherButton).Overlaps(BoxOf(button)))
                    faults.push_back(NameOf(label) + ": its button overlaps the button of " + NameOf(other));
            buttons.emplace_back(label, button);
        }
    // The controls the keys move between that carry no text (a slider, a switch) take room of their own too.
    for (FenraUI::KeyNavigation* control : *root->GetComponentsInChildren<FenraUI::KeyNavigation>(false))
    {
        FenraUI::AtlasSprite* picture = control->GetComponent<FenraUI::AtlasSprite>();
        if (!control->get_enabled() || picture == nullptr || !picture->get_enabled() || picture->get_finalAlpha() < 0.05f ||
            !ShownAreaOf(picture).Overlaps(BoxOf(picture)) || CoveredByABoxOver(picture, BoxOf(picture), {}, root))
            continue;
        const bool isAButton = std::any_of(buttons.begin(), buttons.end(), [&](const auto& entry) { return entry.second == picture; });
        if (isAButton)
            continue;
        for (const auto& [label, button] : buttons)
            if (BoxOf(button).Overlaps(BoxOf(picture)) && !button->get_transform()->IsChildOf(control->get_transform()) &&
                !control->get_transform()->IsChildOf(button->get_transform()))
                faults.push_back(NameOf(control) + ": it overlaps the button of " + NameOf(label));
    }
    for (FenraUI::Label* label : LabelsInSightUnder(top))
    {
        const std::string text = label->get_text()->ToUtf8();
        const Box rect = BoxOf(label);
        const Box shown = ShownAreaOf(label);
        const std::string where = NameOf(label) + " \"" + text + "\": ";
        if (LocalizedLabel* localized = label->GetComponent<LocalizedLabel>(); localized != nullptr && localized->key != nullptr &&
                                                                                !tables.HasOwnText(localized->key->ToUtf8()))
            faults.push_back(where + "its key \"" + localized->key->ToUtf8() + "\" has no text in this language");
        if (text.empty())
            continue;
        if (tables.keys.count(text) > 0 && Localization::Get(label->get_text(), false)->ToUtf8() != text)
            faults.push_back(where + "shows a key of the tables");
        if (text.find("{0") != std::string::npos || text.find("{1") != std::string::npos)
            faults.push_back(where + "a format left unfilled");
        if (tables.untranslatedEnglish.count(text) > 0)
            faults.push_back(where + "English, not this language's text");
        FenraUI::BitmapFont* font = label->get_font() != nullptr ? label->get_font()->Resolve() : nullptr;
        for (char32_t c : CodePoints(text))
            if (c != U' ' && c != U'\n' && (font == nullptr || font->FindGlyph(static_cast<int32_t>(c)) == nullptr))
            {
                faults.push_back(where + "its font lacks U+" + std::to_string(static_cast<uint32_t>(c)));
                break;
            }
        const Box printed = TextBoxOf(label);
        if (!rect.Contains(printed, 1.0f))
            faults.push_back(where + "runs out of its rectangle");
        if (!shown.Contains(printed, 1.0f))
            faults.push_back(where + "is cut by the screen's edge or its panel's clip");
        for (FenraUI::AtlasSprite* backing : BackingsOf(label))
            if (!BoxOf(backing).Contains(printed, 1.0f))
                faults.push_back(where + "runs out of " + NameOf(backing));
    }
    return faults;
}
}
