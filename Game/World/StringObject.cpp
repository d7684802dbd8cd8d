/*
 * Builds text in two levels: an entry formats its opening spans first, then places them with
 * prefix, body and suffix into one outer format. A compound sends each of its entries through that
 * same path and gathers the pieces as UTF-8 before making one string. Its raw flag only changes
 * which entry method supplies each piece.
 */
#include "Game/World/StringObject.h"

#include <string>

#include "Game/UI/Localization.h"
#include "Game/Util/GameTexts.h"
#include "Game/World/WorldTexts.h"
#include "Platform/Orrery/ClassLibrary/Formatting.h"

namespace Game
{
namespace
{
orrery::String* Empty()
{
    return orrery::String::New("");
}

bool IsNullOrEmpty(orrery::String* text)
{
    return text == nullptr || text->GetLength() == 0;
}

orrery::String* Format(const char* format, std::initializer_list<orrery::String*> values)
{
    // Values keep their order, so a value's position in the caller's braces is the index its
    // placeholder uses.
    auto* arguments = orrery::ArrayOf<orrery::Object*>::New(static_cast<int32_t>(values.size()));
    int32_t i = 0;
    for (orrery::String* value : values)
        (*arguments)[i++] = value;
    return orrery::FormatComposite(format, arguments);
}
}

orrery::String* StringEntry::GetText()
{
    // Decided once for both ends, so the opening and closing tags are either both filled or both
    // empty.
    const bool markup = !IsNullOrEmpty(markupValue);
    orrery::String* markupOpening = markup ? Format(world_texts::kMarkupOpening, {markupValue}) : Empty();
    orrery::String* colorOpening =
        useColor ? Format(world_texts::kColorOpening, {FenraEngine::ColorUtility::ToHtmlStringRGBA(color)}) : Empty();
    // Only the body is looked up; prefix and suffix go in as written.
    orrery::String* body = localize ? Localization::Get(text, true) : text;
    return Format(world_texts::kStringEntryFormat,
                  {markupOpening, colorOpening, prefix, body, suffix,
                   useColor ? orrery::String::New(world_texts::kColorClosing) : Empty(),
                   markup ? orrery::String::New(world_texts::kMarkupClosing) : Empty()});
}

orrery::String* StringEntry::GetRawText()
{
    // Prefix, suffix, colour and markup are left out here, and a null text comes back as null.
    return localize ? Empty() : text;
}

orrery::String* StringObject::GetText()
{
    return orrery::NullCheck(entry)->GetText();
}

orrery::String* StringObject::GetRawText()
{
    return orrery::NullCheck(entry)->GetRawText();
}

void CompoundStringObject::Construct()
{
    SetContentDefaults();
}

orrery::String* CompoundStringObject::Join(bool raw)
{
    std::string joined;
    const int32_t count = entries != nullptr ? entries->GetLength() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        StringEntry* item = orrery::NullCheck((*entries)[i]);
        // The last entry gets a separator too, and in raw mode a localized entry adds empty text
        // but still its separator.
        joined += Format(world_texts::kCompoundFormat, {raw ? item->GetRawText() : item->GetText(), separator})->ToUtf8();
    }
    return Text(joined);
}

orrery::String* CompoundStringObject::GetText()
{
    return Join(false);
}

orrery::String* CompoundStringObject::GetRawText()
{
    return Join(true);
}
}
