// The XML form of goals (written only) and requirements (written and read back).
#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "Game/Flow/Goal.h"
#include "Game/Flow/GoalDescriptionFormat.h"
#include "Game/Flow/GoalNames.h"
#include "Game/Flow/GoalTexts.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/World/BiomeList.h"
#include "Game/World/EffectTable.h"
#include "Runtime/Export/Core/Debug.h"

namespace Game
{
namespace literals = goal_description_texts;
using namespace goal_format;

namespace
{
// Attributes can only be added while the start tag is open, so calls to this have to come before
// any child element or text of the same element.
void Attribute(orrery::XmlWriter* writer, const char* name, const std::string& value)
{
    writer->WriteAttributeString(orrery::String::New(name), Text(value));
}

// Each call needs a matching WriteEndElement, or what is written next ends up nested inside this
// element.
void Start(orrery::XmlWriter* writer, const char* name)
{
    writer->WriteStartElement(orrery::String::New(name));
}

void NamedElement(orrery::XmlWriter* writer, const char* element, const std::string& name)
{
    Start(writer, element);
    Attribute(writer, literals::kNameAttribute, name);
    writer->WriteEndElement();
}

// Only logs: it neither throws nor moves the reader. The caller still has to skip the element or
// carry on.
void LogError(orrery::XmlReader* reader, const std::string& message)
{
    Requirement::LogXmlError(reader, Text(message));
}

// A missing attribute gives nothing, while one that is present but empty gives an empty string.
// Pass false for required when absence is normal or the caller logs its own message, as
// ReadElement does for the kind.
std::optional<std::string> ReadAttribute(orrery::XmlReader* reader, const char* name, bool required = true)
{
    orrery::String* value = reader->GetAttribute(orrery::String::New(name));
    if (value == nullptr)
    {
        if (required)
            LogError(reader, literals::kMissingAttribute + std::string(name));
        return std::nullopt;
    }
    return value->ToUtf8();
}

// Changes the field only when the whole attribute is a number that fits T; otherwise it keeps its
// earlier value and the problem is logged. A missing attribute is already logged by ReadAttribute.
template<class T>
void ReadNumber(orrery::XmlReader* reader, const char* name, T& field)
{
    const std::optional<std::string> text = ReadAttribute(reader, name);
    if (!text)
        return;
    T value{};
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, value);
    // from_chars stops at the first character it cannot use, so the stop position must be checked
    // as well: "12abc" parses as 12 but stops at "a" and is refused. A leading space, a plus sign
    // or an overflowing number fails through error.
    if (error != std::errc() || stop != end)
        LogError(reader, literals::kBadValue + std::string(name));
    else
        field = value;
}

// Like ReadNumber, leaves the field untouched when the attribute is missing or not one of the four
// accepted spellings. The comparison is case-sensitive.
void ReadBool(orrery::XmlReader* reader, const char* name, bool& field)
{
    const std::optional<std::string> text = ReadAttribute(reader, name);
    if (!text)
        return;
    if (*text == literals::kTrueWord || *text == "1")
        field = true;
    else if (*text == literals::kFalseWord || *text == "0")
        field = false;
    else
        LogError(reader, literals::kBadValue + std::string(name));
}

// to_chars without a precision writes the shortest text that from_chars turns back into the same
// value, whatever the locale: 0.1f gives "0.1". It adds no terminator, so the string is built from
// the returned end pointer.
template<class N>
std::string NumberText(N value)
{
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// Allocates a new array, so a requirement that takes it shares no storage with its earlier list.
orrery::ArrayOf<int32_t>* ToArray(const std::vector<int32_t>& values)
{
    auto* array = orrery::ArrayOf<int32_t>::New(static_cast<int32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = values[i];
    return array;
}
}

// Goal ------------------------------------------------------------------------

void Goal::WriteXml(orrery::XmlWriter* writer)
{
    // Opens no element of its own: the caller must have started one and not yet written content
    // into it, and must close it afterwards. Requirement::WriteXml, by contrast, opens and closes
    // its own.
    Attribute(writer, literals::kNameAttribute, ObjectName(this));
    Attribute(writer, literals::kTitleKeyAttribute, Utf8(titleKey));
    Attribute(writer, literals::kScopeAttribute, NameOf(kGoalScopeNames, scope));
    Attribute(writer, literals::kKindAttribute, NameOf(kGoalKindNames, kind));
    // Zero or less is left out, so a missing attribute stands for no time window.
    if (timeWindow > 0.0f)
        Attribute(writer, literals::kTimeWindowAttribute, NumberText(timeWindow));
    switch (kind)
    {
    case kCustomGoal: NamedElement(writer, literals::kCustomElement, ObjectName(customGoal)); break;
    case kScoreEventsGoal:
    {
        Start(writer, literals::kScoreEventsElement);
        // Conditions that ask for nothing special are left out. A required amount of 1 is not
        // written but 3 is, and countOnCombo appears only when false, so its absence means true.
        if (minComboPoints > 0)
            Attribute(writer, literals::kMinComboPointsAttribute, NumberText(minComboPoints));
        if (minComboMultiplier > 0)
            Attribute(writer, literals::kMinComboMultiplierAttribute, NumberText(minComboMultiplier));
        if (!countOnCombo)
            Attribute(writer, literals::kCountOnComboAttribute, literals::kFalseWord);
        if (requiredAmount > 1)
            Attribute(writer, literals::kRequiredAmountAttribute, NumberText(requiredAmount));
        if (sequence != nullptr && sequence->Any())
        {
            std::string names;
            // The separator goes before each name, so the events A and B give ";A;B". Code that
            // splits this text gets an empty first part.
            for (int32_t i = 0; i < sequence->entries->get_Count(); ++i)
                names += literals::kSequenceSeparator + ObjectName(sequence->entries->get_Item(i)->scoreEvent);
            writer->WriteElementString(orrery::String::New(literals::kSequenceElement), Text(names));
        }
        writer->WriteEndElement();
        break;
    }
    case kStatGoal:
    {
        // A goal without a stat is written as kind 0, which StatKindName turns into "Stat00". This
        // also guards the branches below: they use stat only for kinds 29 and 31, which a null
        // stat cannot give.
        const int32_t statKind = stat == nullptr ? 0 : stat->kind;
        Start(writer, literals::kStatElement);
        Attribute(writer, literals::kKindAttribute, StatKindName(statKind));
        Attribute(writer, literals::kRequiredAmountAttribute, NumberText(requiredAmount));
        writer->WriteEndElement();
        // Two stat kinds point at something else, named in an element after the closed stat
        // element: WeatherEvents (29) through index1 and EffectUses (31) through index2. A weather
        // that is not found gets an empty name.
        if (statKind == 29)
        {
            WeatherType* entry = WeatherAt(stat->index1);
            NamedElement(writer, literals::kWeatherElement, entry != nullptr ? Utf8(entry->name) : std::string());
        }
        else if (statKind == 31)
            NamedElement(writer, literals::kEffectElement, ObjectName(EffectAt(stat->index2)));
        break;
    }
    default: break;
    }
    // The list element is left out when there are no requirements. Null entries are passed over,
    // so a list of nothing but nulls still gives an empty element.
    if (requirements != nullptr && requirements->GetLength() > 0)
    {
        Start(writer, literals::kRequirementsElement);
        for (Requirement* requirement : *requirements)
            if (requirement != nullptr)
                requirement->WriteXml(writer);
        writer->WriteEndElement();
    }
}

// Adds the reader's current position to the message. Most callers log while the reader is still on
// the element concerned, so the message points there; skipping first would make it point at what
// follows.
void Goal::LogXmlError(orrery::XmlReader* reader, orrery::String* message)
{
    FenraEngine::Debug::LogError(
        Text(Format(literals::kXmlErrorFormat, orrery::NullCheck(reader)->get_LineNumber(), reader->get_LinePosition(), Utf8(message))));
}

void Requirement::LogXmlError(orrery::XmlReader* reader, orrery::String* message)
{
    // Forwards to the goal's version, so errors from goals and requirements come out in one form.
    Goal::LogXmlError(reader, message);
}

// Requirement -----------------------------------------------------------------

void Requirement::WriteXml(orrery::XmlWriter* writer)
{
    Start(writer, literals::kRequirementElement);
    Attribute(writer, literals::kKindAttribute, NameOf(kRequirementKindNames, kind));
    // The parameters are auto because some bounds may differ in type; each call picks the matching
    // NumberText.
    auto range = [writer](auto min, auto max) {
        Attribute(writer, literals::kMinAttribute, NumberText(min));
        Attribute(writer, literals::kMaxAttribute, NumberText(max));
    };
    // Writes one child element per value and none for a null array. As children end the start tag,
    // a kind that also needs attributes has to write them before calling this.
    auto listed = [writer](std::span<const EnumName> names, orrery::ArrayOf<int32_t>* values, const char* element) {
        if (values != nullptr)
            for (int32_t value : *values)
                NamedElement(writer, element, NameOf(names, value));
    };
    switch (kind)
    {
    case kPlayerState: listed(kBoardStateNames, states, literals::kStateElement); break;
    case kOnSurfaceKind: listed(kSurfaceKindNames, surfaceKinds, literals::kSurfaceElement); break;
    case kHeightAboveGround: range(heightMin, heightMax); break;
    case kSpeed: range(speedMin, speedMax); break;
    case kBoardAngle: range(angleMin, angleMax); break;
    case kBoostLevel: range(boostMin, boostMax); break;
    case kCompanionValue: range(companionMin, companionMax); break;
    case kDistance: range(distanceMin, distanceMax); break;
    case kNearGap: Attribute(writer, literals::kNearGapAttribute, Word(nearGap)); break;
    // The table index is written as the effect's name and looked up again when read, so the XML
    // still fits after the table's order changes.
    case kEffectFlag:
        Attribute(writer, literals::kEffectAttribute, ObjectName(EffectAt(effectIndex)));
        Attribute(writer, literals::kEffectOnAttribute, Word(effectOn));
        break;
    case kCoinThrowActive: Attribute(writer, literals::kThrowExpectedAttribute, Word(throwExpected)); break;
    case kBoosting: Attribute(writer, literals::kBoostingAttribute, Word(boosting)); break;
    case kSelectedCharacter:
        // characterIndex is a bit mask, not an index: bit i stands for the character at position i
        // in the list, so 5 (binary 101) writes characters 0 and 2. The limit of 32 is the number
        // of bits in the field.
        if (orrery::List<Character*>* characters = Characters())
            for (int32_t i = 0; i < characters->get_Count() && i < 32; ++i)
                if ((characterIndex & (1 << i)) != 0)
                {
                    Character* character = characters->get_Item(i);
                    // The name comes from the character's stats object, which is also what
                    // ReadListedValues compares. A character that is no longer live leaves an
                    // element with an empty name.
                    NamedElement(writer, literals::kCharacterElement,
                                 Live(character) ? ObjectName(character->stats) : std::string());
                }
        break;
    case kCurrentItemZone: Attribute(writer, literals::kZoneAttribute, ObjectName(zone)); break;
    case kTimeOfDay:
        Attribute(writer, literals::kTimeFromAttribute, NumberText(timeFrom));
        Attribute(writer, literals::kTimeToAttribute, NumberText(timeTo));
        break;
    case kRunTime:
        Attribute(writer, literals::kRunTimeMinAttribute, NumberText(runTimeMin));
        Attribute(writer, literals::kRunTimeMaxAttribute, NumberText(runTimeMax));
        break;
    case kWeather:
    {
        WeatherType* entry = WeatherAt(weatherIndex);
        Attribute(writer, literals::kWeatherAttribute, entry != nullptr ? Utf8(entry->name) : std::string());
        break;
    }
    case kOnSurface: Attribute(writer, literals::kPointKindAttribute, NameOf(kGrindPointKindNames, pointKind)); break;
    case kActiveBiome: Attribute(writer, literals::kBiomeAttribute, ObjectName(biome)); break;
    case kLifetimeSumBelow:
        Attribute(writer, literals::kLifetimeSumMinAttribute, NumberText(lifetimeSumMin));
        Attribute(writer, literals::kLifetimeSumMaxAttribute, NumberText(lifetimeSumMax));
        break;
    case kBirdsInFlight:
        Attribute(writer, literals::kFlyingMinAttribute, NumberText(flyingMin));
        Attribute(writer, literals::kFlyingMaxAttribute, NumberText(flyingMax));
        break;
    // A kind without a case writes just its kind attribute.
    default: break;
    }
    writer->WriteEndElement();
}

// Accepts a reader on the requirement element itself or on another element that wraps it. In the
// second case it enters the wrapper, reads the first child and moves past the wrapper's end, so
// that the caller can go on with the next sibling.
void Requirement::ReadXml(orrery::XmlReader* reader)
{
    orrery::NullCheck(reader)->MoveToContent();
    // Anything that is not an element counts as not wrapped; it then fails the IsStartElement test
    // below and is logged.
    const bool wrapped = reader->get_NodeType() == orrery::XmlNodeType::Element &&
                         reader->get_Name()->ToUtf8() != literals::kRequirementElement;
    if (wrapped)
    {
        // An empty element has no end tag, so ReadStartElement followed by ReadEndElement would
        // leave the reader in the wrong place. One Read steps over it.
        if (reader->get_IsEmptyElement())
        {
            LogError(reader, literals::kNoRequirementElement);
            reader->Read();
            return;
        }
        reader->ReadStartElement();
        reader->MoveToContent();
    }
    if (reader->IsStartElement(orrery::String::New(literals::kRequirementElement)))
        ReadElement(reader);
    else
        LogError(reader, literals::kNoRequirementElement);
    if (wrapped)
    {
        // Passes over further children, and over a first child that was not a requirement, because
        // ReadEndElement needs the reader on the wrapper's end tag. This relies on ReadElement
        // having consumed its whole element.
        while (reader->MoveToContent() == orrery::XmlNodeType::Element)
            reader->Skip();
        reader->ReadEndElement();
    }
}

// Expects the reader on the start tag and leaves it behind the element on each path, through Skip
// or through ReadListedValues. A bad attribute is logged and its field kept, while the remaining
// attributes are still read.
void Requirement::ReadElement(orrery::XmlReader* reader)
{
    // Not required here, so that a missing kind gives one message, kMissingKind, instead of two.
    const std::optional<std::string> kindName = ReadAttribute(reader, literals::kKindAttribute, false);
    if (!kindName)
    {
        LogError(reader, literals::kMissingKind);
        reader->Skip();
        return;
    }
    const std::optional<int32_t> value = ValueOf(kRequirementKindNames, *kindName);
    if (!value)
    {
        LogError(reader, literals::kUnknownKind + *kindName);
        reader->Skip();
        return;
    }
    // Set only once the name is known, so an element with a missing or unknown kind leaves the
    // requirement as it was.
    kind = *value;
    switch (kind)
    {
    case kPlayerState:
    case kOnSurfaceKind:
    // Returns instead of breaking, because ReadListedValues already consumes the element; the Skip
    // at the end would then swallow the next sibling.
    case kSelectedCharacter: ReadListedValues(reader); return;
    case kHeightAboveGround:
        ReadNumber(reader, literals::kMinAttribute, heightMin);
        ReadNumber(reader, literals::kMaxAttribute, heightMax);
        break;
    case kSpeed:
        ReadNumber(reader, literals::kMinAttribute, speedMin);
        ReadNumber(reader, literals::kMaxAttribute, speedMax);
        break;
    case kBoardAngle:
        ReadNumber(reader, literals::kMinAttribute, angleMin);
        ReadNumber(reader, literals::kMaxAttribute, angleMax);
        break;
    case kBoostLevel:
        ReadNumber(reader, literals::kMinAttribute, boostMin);
        ReadNumber(reader, literals::kMaxAttribute, boostMax);
        break;
    case kCompanionValue:
        ReadNumber(reader, literals::kMinAttribute, companionMin);
        ReadNumber(reader, literals::kMaxAttribute, companionMax);
        break;
    case kDistance:
        ReadNumber(reader, literals::kMinAttribute, distanceMin);
        ReadNumber(reader, literals::kMaxAttribute, distanceMax);
        break;
    case kNearGap: ReadBool(reader, literals::kNearGapAttribute, nearGap); break;
    case kEffectFlag:
    {
        const std::optional<std::string> name = ReadAttribute(reader, literals::kEffectAttribute);
        if (name)
        {
            EffectTable* table = EffectTable::get_Instance();
            // Without a live table the count is 0, so the search finds nothing and the name is
            // logged as unknown.
            const int32_t count = Live(table) && table->effects != nullptr ? table->effects->GetLength() : 0;
            // -1 stands for not found and also keeps the loop going, so the first effect with the
            // name wins.
            int32_t found = -1;
            for (int32_t i = 0; i < count && found < 0; ++i)
                if (ObjectName((*table->effects)[i]) == *name)
                    found = i;
            if (found < 0)
                LogError(reader, literals::kUnknownEffect + *name);
            else
                effectIndex = found;
        }
        // Read whether or not the effect was found, so one faulty attribute does not hide a
        // problem in the other.
        ReadBool(reader, literals::kEffectOnAttribute, effectOn);
        break;
    }
    case kCoinThrowActive: ReadBool(reader, literals::kThrowExpectedAttribute, throwExpected); break;
    case kBoosting: ReadBool(reader, literals::kBoostingAttribute, boosting); break;
    case kTimeOfDay:
        ReadNumber(reader, literals::kTimeFromAttribute, timeFrom);
        ReadNumber(reader, literals::kTimeToAttribute, timeTo);
        break;
    case kRunTime:
        ReadNumber(reader, literals::kRunTimeMinAttribute, runTimeMin);
        ReadNumber(reader, literals::kRunTimeMaxAttribute, runTimeMax);
        break;
    case kWeather:
    {
        const std::optional<std::string> name = ReadAttribute(reader, literals::kWeatherAttribute);
        LightingManager* lighting = LightingManager::get_Instance();
        const int32_t count = Live(lighting) && lighting->weathers != nullptr ? lighting->weathers->GetLength() : 0;
        int32_t found = -1;
        for (int32_t i = 0; name && i < count && found < 0; ++i)
            if (WeatherType* entry = (*lighting->weathers)[i]; entry != nullptr && Utf8(entry->name) == *name)
                found = i;
        // Both tests include name because ReadAttribute has already logged a missing attribute;
        // without that it would be reported twice. In either failure weatherIndex keeps its value.
        if (name && found < 0)
            LogError(reader, literals::kUnknownWeather + *name);
        else if (found >= 0)
            weatherIndex = found;
        break;
    }
    case kOnSurface:
        if (const std::optional<std::string> name = ReadAttribute(reader, literals::kPointKindAttribute))
        {
            // An exact name from kGrindPointKindNames is needed, so "Rail" gives 1, while "rail"
            // or "1" is logged.
            if (const std::optional<int32_t> point = ValueOf(kGrindPointKindNames, *name))
                pointKind = *point;
            else
                LogError(reader, literals::kUnknownPointKind + *name);
        }
        break;
    case kActiveBiome:
        if (const std::optional<std::string> name = ReadAttribute(reader, literals::kBiomeAttribute))
        {
            BiomeList* biomes = BiomeList::get_Instance();
            Biome* found = nullptr;
            const int32_t count = Live(biomes) && biomes->areas != nullptr ? biomes->areas->get_Count() : 0;
            // The biome is reached through the areas that use it, so one that belongs to no live
            // area in the list counts as unknown. Several areas may share a biome; the first match
            // is enough.
            for (int32_t i = 0; i < count && found == nullptr; ++i)
                if (BiomeArea* area = biomes->areas->get_Item(i); Live(area) && ObjectName(area->biome) == *name)
                    found = area->biome;
            if (found == nullptr)
                LogError(reader, literals::kUnknownBiome + *name);
            else
                biome = found;
        }
        break;
    default: break;
    }
    // Reading attributes does not move the reader, so it is still on the start tag here. Skip
    // passes the element together with any children.
    reader->Skip();
}

// Reads the child elements of the three kinds that hold a list. Unknown names are logged and
// dropped while the valid ones still count. Characters are gathered as bits, states and surfaces
// as values in document order, with duplicates kept.
void Requirement::ReadListedValues(orrery::XmlReader* reader)
{
    const char* element = kind == kPlayerState ? literals::kStateElement : kind == kOnSurfaceKind ? literals::kSurfaceElement
                                                                                               : literals::kCharacterElement;
    std::vector<int32_t> values;
    int32_t characterBits = 0;
    orrery::List<Character*>* characters = kind == kSelectedCharacter ? Characters() : nullptr;
    // With no children to read, one Read passes the element, and the empty result is reported
    // below.
    if (reader->get_IsEmptyElement())
        reader->Read();
    else
    {
        reader->ReadStartElement();
        while (reader->MoveToContent() == orrery::XmlNodeType::Element)
        {
            // A child with another element name gives nothing and is passed over without a
            // message; one with the right element but no name attribute is logged.
            const std::optional<std::string> name =
                reader->get_Name()->ToUtf8() == element ? ReadAttribute(reader, literals::kNameAttribute) : std::nullopt;
            if (name && kind == kSelectedCharacter)
            {
                bool known = false;
                // There is no early exit, so characters whose stats share a name all get their
                // bit: matches at 0 and 2 give 1 | 4 = 5. Naming a character twice changes
                // nothing.
                for (int32_t i = 0; characters != nullptr && i < characters->get_Count() && i < 32; ++i)
                    if (Character* character = characters->get_Item(i);
                        Live(character) && Live(character->stats) && ObjectName(character->stats) == *name)
                    {
                        characterBits |= 1 << i;
                        known = true;
                    }
                if (!known)
                    LogError(reader, literals::kUnknownCharacter + *name);
            }
            else if (name)
            {
                // One table is spelled out as a span because the two arrays differ in length, and
                // the conditional operator needs a common type for both.
                const std::optional<int32_t> value =
                    ValueOf(kind == kPlayerState ? std::span<const EnumName>(kBoardStateNames) : kSurfaceKindNames, *name);
                if (value)
                    values.push_back(*value);
                else
                    LogError(reader, (kind == kPlayerState ? literals::kUnknownState : literals::kUnknownSurface) + *name);
            }
            // Runs for each child, known or not. Without it MoveToContent would stay on the same
            // element and the loop would not end.
            reader->Skip();
        }
        reader->ReadEndElement();
    }
    if (kind == kSelectedCharacter)
    {
        // The mask is stored even when it is 0, so a list without a known character clears the
        // earlier choice. An empty list of states or surfaces instead leaves the earlier array in
        // place.
        if (characterBits == 0)
            LogError(reader, literals::kNoCharacter);
        characterIndex = characterBits;
    }
    else if (values.empty())
        LogError(reader, literals::kNoValidValue);
    else if (kind == kPlayerState)
        states = ToArray(values);
    else
        surfaceKinds = ToArray(values);
}
}
