/*
 * Converts quick-action items and their list to JSON text and back, and formats a launch shortcut
 * as text. On the way out the list joins its items' texts with commas inside a fixed frame, and
 * each item escapes its strings before quoting them. On the way back the list cuts off the frame
 * and splits the rest into pieces. A small state machine then picks the quoted keys and values out
 * of each piece. Construct has to run on a new object before either direction is used.
 */
#include "Game/Services/QuickActionItems.h"

#include "Game/Services/ServicesTexts.h"
#include "Game/Util/GameTexts.h"

namespace Game
{
namespace
{
std::string Utf8(orrery::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string();
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty: it would match at every
    // position and the loop would not end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Quotes the value as it stands, so callers escape it first. The icon goes through here too and
// becomes a quoted number such as "icon":"-1", because FromJson picks up quoted values only.
std::string QuotedMember(const char* name, const std::string& value)
{
    return std::string("\"") + name + "\":\"" + value + "\"";
}

// Unknown keys are ignored, and a field whose key does not occur keeps the default from Construct,
// such as -1 for the icon. The icon is parsed from the raw value; a value without leading digits
// gives 0.
void ApplyPair(QuickActionItem& item, const std::string& key, const std::string& value)
{
    orrery::String* text = JsonEscaper::UnescapeJsonString(Text(value));
    if (key == "type")
        item.type = text;
    else if (key == "title")
        item.title = text;
    else if (key == "subtitle")
        item.subtitle = text;
    else if (key == "image")
        item.image = text;
    else if (key == "icon")
        item.icon = static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10));
}
}

void QuickActionItem::Construct()
{
    SetContentDefaults();
}

orrery::String* QuickActionItem::ToJson()
{
    auto escaped = [](orrery::String* text) { return Utf8(JsonEscaper::EscapeJsonString(text)); };
    return Text("{" + QuotedMember("type", escaped(type)) + "," + QuotedMember("icon", std::to_string(icon)) + "," +
                QuotedMember("title", escaped(title)) + "," + QuotedMember("subtitle", escaped(subtitle)) + "," +
                QuotedMember("image", escaped(image)) + "}");
}

QuickActionItem* QuickActionItem::FromJson(orrery::String* text)
{
    auto* item = orrery::New<QuickActionItem>();
    item->Construct();
    std::string source = ReplaceAll(Utf8(text), services_texts::kItemCleanup1, services_texts::kItemCleanup1Replacement);
    // Works on the result of the first cleanup, so the order of the two matters. Both run before
    // the scan, which then sees only the cleaned text.
    source = ReplaceAll(source, services_texts::kItemCleanup2, services_texts::kItemCleanup2Replacement);
    enum State
    {
        kBeforeKey,
        kInKey,
        kBeforeValue,
        kInValue,
    };
    State state = kBeforeKey;
    std::string key, value;
    for (size_t i = 0; i < source.size(); ++i)
    {
        const char unit = source[i];
        // A quote right after a backslash belongs to the text and does not end it. For a\"b the
        // scan keeps all four characters, and ApplyPair leaves the unescaping to
        // UnescapeJsonString.
        const bool escapedQuote = unit == '"' && i > 0 && source[i - 1] == '\\';
        switch (state)
        {
            case kBeforeKey:
                if (unit == '"')
                    state = kInKey, key.clear();
                break;
            case kInKey:
                if (unit == '"' && !escapedQuote)
                    state = kBeforeValue;
                else
                    key += unit;
                break;
            case kBeforeValue:
                if (unit == '"')
                    state = kInValue, value.clear();
                break;
            case kInValue:
                if (unit == '"' && !escapedQuote)
                {
                    ApplyPair(*item, key, value);
                    state = kBeforeKey;
                }
                else
                    value += unit;
                break;
        }
    }
    return item;
}

void QuickActionItemList::Construct()
{
    SetContentDefaults();
}

orrery::String* QuickActionItemList::ToJson()
{
    std::string json = services_texts::kShortcutListOpening;
    for (int32_t i = 0; i < items->get_Count(); ++i)
    {
        if (i > 0)
            json += ",";
        json += Utf8(orrery::NullCheck(items->get_Item(i))->ToJson());
    }
    return Text(json + services_texts::kShortcutListClosing);
}

QuickActionItemList* QuickActionItemList::FromJson(orrery::String* text)
{
    auto* list = orrery::New<QuickActionItemList>();
    list->Construct();
    const std::string source = Utf8(text);
    const size_t opening = std::string(services_texts::kShortcutListOpening).size();
    const size_t closing = std::string(services_texts::kShortcutListClosing).size();
    // A text shorter than the list's frame holds no items.
    if (source.size() < opening + closing + 2)
        return list;
    // Besides the frame, one character is cut at each end: the outer braces of the first and last
    // item. With frame texts of 10 and 2 characters, a 40-character text leaves characters 11 to
    // 36. The item parser does without the braces, since it skips everything outside quotes.
    const std::string inner = source.substr(opening + 1, source.size() - opening - closing - 2);
    const std::string separator = services_texts::kShortcutItemSeparator;
    size_t start = 0;
    while (start <= inner.size())
    {
        size_t end = inner.find(separator, start);
        if (end == std::string::npos)
            end = inner.size();
        // Two separators in a row give an empty piece, which is skipped. After the last piece,
        // start lies beyond the end of inner and the loop stops.
        if (end > start)
            list->items->Add(QuickActionItem::FromJson(Text(inner.substr(start, end - start))));
        start = end + separator.size();
    }
    return list;
}

orrery::String* LaunchShortcut::ToString()
{
    const std::string name = Utf8(type);
    return Text(std::string(services_texts::kLaunchShortcutBefore) + name + services_texts::kLaunchShortcutLength +
                std::to_string(type != nullptr ? type->GetLength() : 0) + services_texts::kLaunchShortcutFlag +
                (fromBackground ? "True" : "False") + services_texts::kLaunchShortcutAfter);
}

orrery::String* JsonEscaper::EscapeJsonString(orrery::String* text)
{
    std::string escaped;
    // Works on UTF-8 bytes. The bytes of multi-byte characters are all above the ASCII range, so
    // they match no case and pass through unchanged. The text a/b" becomes a\/b\".
    for (const char unit : Utf8(text))
    {
        switch (unit)
        {
            case '\b': escaped += "\\b"; break;
            case '\t': escaped += "\\t"; break;
            case '\n': escaped += "\\n"; break;
            case '\f': escaped += "\\f"; break;
            case '\r': escaped += "\\r"; break;
            case '"': escaped += "\\\""; break;
            case '\\': escaped += "\\\\"; break;
            case '/': escaped += "\\/"; break;
            default: escaped += unit; break;
        }
    }
    return Text(escaped);
}

orrery::String* JsonEscaper::UnescapeJsonString(orrery::String* text)
{
    return Text(ReplaceAll(Utf8(text), services_texts::kEscapeMarker, ""));
}
}
