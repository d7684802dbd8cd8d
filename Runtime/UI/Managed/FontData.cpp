/*
 * Supplies the defaults and limits of a text's font settings, and tells texts when the texture of
 * their font was rebuilt. The tracker keeps one list of texts per font in its class statics; the
 * first font added hooks RebuildHandler to Font's event and the last one removed unhooks it.
 * RebuildForFont then passes the event to the texts listed under that font.
 */
#include "Runtime/UI/Managed/FontData.h"

#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/UI/Managed/Text.h"

namespace FenraEngine::UI
{
namespace
{
constexpr int32_t kLargestFontSize = 300;

FontUpdateTracker::Statics& TrackerStatics()
{
    return *static_cast<FontUpdateTracker::Statics*>(orrery_api_class_static_data(orrery::ClassOf<FontUpdateTracker>()));
}

FontUpdateTracker::TrackedFonts* Tracked()
{
    FontUpdateTracker::Statics& statics = TrackerStatics();
    if (statics.m_Tracked == nullptr)
        statics.m_Tracked = FontUpdateTracker::TrackedFonts::New();
    return statics.m_Tracked;
}

Font::TextureRebuiltCallback* RebuildHandler()
{
    FontUpdateTracker::Statics& statics = TrackerStatics();
    // Made once and kept, so that removal hands Font the same delegate that was added.
    if (statics.m_Rebuild == nullptr)
    {
        // Found by name and signature: renaming RebuildForFont or changing its parameter breaks
        // this lookup, not the build.
        const orrery::Method* rebuild = orrery::FindMethodWithFlags(
            orrery::ClassOf<FontUpdateTracker>(), "RebuildForFont", orrery::kBindingStatic | orrery::kBindingPublic,
            std::array<orrery::Class*, 1>{orrery::ClassOf<Font>()});
        statics.m_Rebuild = static_cast<Font::TextureRebuiltCallback*>(
            orrery::CreateDelegate(orrery::ClassOf<Font::TextureRebuiltCallback>(), nullptr, rebuild));
    }
    return statics.m_Rebuild;
}
}

FontData* FontData::get_defaultFontData()
{
    // A new object on each call, so a caller may change it freely. No font is set here.
    auto* data = orrery::New<FontData>();
    data->m_FontSize = 14;
    data->m_FontStyle = FontStyle::Normal;
    data->m_BestFit = false;
    data->m_MinSize = 10;
    data->m_MaxSize = 40;
    data->m_Alignment = 0;
    data->m_AlignByGeometry = false;
    data->m_RichText = true;
    data->m_HorizontalOverflow = 0;
    data->m_VerticalOverflow = 0;
    data->m_LineSpacing = 1.0f;
    return data;
}

void FontData::OnAfterDeserialize()
{
    // The font size must be clamped first, as it bounds the other two. Stored sizes of 14, minimum
    // 20 and maximum 10 become 14, 14 and 14.
    m_FontSize = Mathf::Clamp(m_FontSize, 0, kLargestFontSize);
    m_MinSize = Mathf::Clamp(m_MinSize, 0, m_FontSize);
    m_MaxSize = Mathf::Clamp(m_MaxSize, m_FontSize, kLargestFontSize);
}

void FontUpdateTracker::TrackText(Text* text)
{
    if (text == nullptr || FenraEngine::Object::op_Equality(text->get_font(), nullptr))
        return;
    Font* font = text->get_font();
    TrackedFonts* tracked = Tracked();
    TextSet* texts = nullptr;
    if (!tracked->TryGetValue(font, &texts))
    {
        // Checked before the font is added; afterwards the count could not be 0.
        if (tracked->get_Count() == 0)
            Font::add_textureRebuilt(RebuildHandler());
        texts = TextSet::New();
        tracked->Add(font, texts);
    }
    // Remove takes out one entry, so a text listed twice would stay tracked after UntrackText.
    if (!texts->Contains(text))
        texts->Add(text);
}

void FontUpdateTracker::UntrackText(Text* text)
{
    if (text == nullptr || FenraEngine::Object::op_Equality(text->get_font(), nullptr))
        return;
    // Looks under the font the text has now, so untrack a text before changing its font.
    Font* font = text->get_font();
    TrackedFonts* tracked = Tracked();
    TextSet* texts = nullptr;
    if (!tracked->TryGetValue(font, &texts))
        return;
    texts->Remove(text);
    if (texts->get_Count() > 0)
        return;
    // Empty lists are dropped because the number of fonts decides when to unhook.
    tracked->Remove(font);
    if (tracked->get_Count() == 0)
        Font::remove_textureRebuilt(RebuildHandler());
}

void FontUpdateTracker::RebuildForFont(Font* font)
{
    TextSet* texts = nullptr;
    if (font == nullptr || !Tracked()->TryGetValue(font, &texts))
        return;
    for (int32_t i = 0; i < texts->get_Count(); ++i)
        texts->get_Item(i)->OnFontTextureChanged();
}
}
