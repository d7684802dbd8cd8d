// The goals' player-facing titles and the developer descriptions of goals and requirements.
#include <regex>
#include <string>
#include <vector>

#include "Game/Creatures/Perches.h"
#include "Game/Flow/Goal.h"
#include "Game/Flow/GoalDescriptionFormat.h"
#include "Game/Flow/GoalNames.h"
#include "Game/Flow/GoalTexts.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/CharacterSet.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/UI/Localization.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/GameUtil.h"
#include "Game/Util/Live.h"
#include "Game/World/BiomeList.h"
#include "Game/World/EffectTable.h"
#include "Game/World/GrindPoint.h"

namespace Game
{
namespace literals = goal_description_texts;

namespace goal_format
{
std::string Utf8(orrery::String* text)
{
    return text == nullptr ? std::string() : text->ToUtf8();
}

std::string ObjectName(FenraEngine::Object* object)
{
    // A null or destroyed object gives an empty name, so callers can pass the result of a lookup
    // without testing it first.
    return Live(object) ? Utf8(object->get_name()) : std::string();
}

const char* Word(bool value)
{
    return value ? literals::kTrueWord : literals::kFalseWord;
}

std::string Number(float value)
{
    return Utf8(GameUtil::FormatNumber(value));
}

WeatherType* WeatherAt(int32_t index)
{
    LightingManager* lighting = LightingManager::get_Instance();
    // The index comes from a goal's or requirement's data, so it is checked against the loaded
    // table. Callers turn the null result into an empty name.
    if (!Live(lighting) || lighting->weathers == nullptr || index < 0 || index >= lighting->weathers->GetLength())
        return nullptr;
    return (*lighting->weathers)[index];
}

EffectPlayer* EffectAt(int32_t index)
{
    EffectTable* table = EffectTable::get_Instance();
    if (!Live(table) || table->effects == nullptr || index < 0 || index >= table->effects->GetLength())
        return nullptr;
    return (*table->effects)[index];
}

orrery::List<Character*>* Characters()
{
    CharacterSet* set = CharacterSet::get_Instance();
    return Live(set) ? set->characters : nullptr;
}
}

using namespace goal_format;

namespace
{
std::string Names(std::span<const EnumName> names, orrery::ArrayOf<int32_t>* values, const char* prefix)
{
    std::string text = prefix;
    const int32_t count = values == nullptr ? 0 : values->GetLength();
    for (int32_t i = 0; i < count; ++i)
    {
        // The separator goes before each value but the first, and the last one differs. Three
        // values A, B and C come out as A, kListSeparator, B, kLastSeparator, C; two values use
        // kLastSeparator alone. A null or empty array leaves just the prefix.
        if (i > 0)
            text += i == count - 1 ? literals::kLastSeparator : literals::kListSeparator;
        text += NameOf(names, (*values)[i]);
    }
    return text;
}

// The combo minimums above 0, each with its literal, joined when both are.
std::string ComboMinimums(const Goal* goal, const char* multiplierText, const char* pointsText)
{
    std::string text;
    if (goal->minComboMultiplier > 0)
        text += multiplierText + std::to_string(goal->minComboMultiplier);
    if (goal->minComboMultiplier > 0 && goal->minComboPoints > 0)
        text += literals::kComboJoin;
    if (goal->minComboPoints > 0)
        text += pointsText + std::to_string(goal->minComboPoints);
    return text;
}

std::string CountText(const Goal* goal)
{
    // An amount of 1 is left unsaid; any other amount is written between the count literals.
    return goal->requiredAmount == 1 ? std::string()
                                     : literals::kCountOpen + std::to_string(goal->requiredAmount) + literals::kCountClose;
}

std::string StatText(Goal* goal)
{
    StatCounter* counter = goal->stat;
    // A goal without a counter is described as kind 0. The branches below read the counter only
    // for kinds 29 and 31, which can come only from a counter that exists.
    const int32_t kind = counter == nullptr ? 0 : counter->kind;
    std::string text = Format(literals::kStatFormat, Utf8(Goal::SplitWords(Text(StatKindName(kind)))),
                              Number(static_cast<float>(goal->requiredAmount)));
    if (kind == 29)
    {
        WeatherType* entry = WeatherAt(counter->index1);
        text += literals::kStatLinkSeparator + Utf8(Goal::SplitWords(Text(entry != nullptr ? Utf8(entry->name) : "")));
    }
    else if (kind == 31)
    {
        // Scope 1 means no single effect is named, so index2 is not looked up. Kind 29 above uses
        // index1 instead, so the two indexes must not be swapped.
        if (counter->scope == 1)
            text += literals::kAnyEffect;
        else
            text += literals::kStatLinkSeparator + Utf8(Goal::SplitWords(Text(ObjectName(EffectAt(counter->index2)))));
    }
    return text;
}

std::string SequenceText(Goal* goal)
{
    std::string text = std::string(literals::kSequencePrefix) + literals::kSequenceOpen;
    // FormatDescription calls this only after sequence->Any() has returned true, so neither the
    // sequence nor its list is tested here.
    orrery::List<GoalProgressEntry*>* entries = goal->sequence->entries;
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        GoalProgressEntry* entry = entries->get_Item(i);
        if (i > 0)
            text += literals::kListSeparator;
        text += ObjectName(entry->scoreEvent) + (entry->ordered ? literals::kOrderedMarker : literals::kUnorderedMarker);
    }
    text += literals::kSequenceClose + CountText(goal);
    // countOnCombo takes precedence: when both flags are set, only its text appears, and
    // finishOnCombo is looked at only when it is false.
    text += goal->countOnCombo ? literals::kCountsOnCombo : goal->finishOnCombo ? literals::kFinishesOnCombo : literals::kCountsAtOnce;
    if (goal->minComboMultiplier > 0 || goal->minComboPoints > 0)
        text += literals::kSequenceCombo + ComboMinimums(goal, literals::kSequenceMultiplier, literals::kSequencePoints);
    return text;
}
}

orrery::String* Goal::ToString()
{
    orrery::String* title = GetTitle();
    const int32_t percent = GetProgressInt();
    // The percent is already cut to a whole number, so progress of 0.7 counts as 0 and shows the
    // bare title, while 99.6 shows as 99. A complete goal never shows a percent, whatever its
    // progress says.
    if (complete || percent <= 0 || percent >= 100)
        return title;
    const bool percentFirst = Utf8(Localization::get_Language()) == literals::kPercentFirstLanguage;
    // Both formats receive the title as item 0 and the percent as item 1. The percent-first format
    // changes the order through its item numbers, not through the arguments.
    return Text(Format(percentFirst ? literals::kPercentFirstTitleFormat : literals::kTitleFormat, Utf8(title), percent));
}

orrery::String* Goal::GetTitle()
{
    if (titleKey != nullptr && Localization::Exists(titleKey))
        return Localization::Get(titleKey, true);
    return get_name();
}

orrery::String* Goal::SplitWords(orrery::String* text)
{
    // Kept in a named local because the regex iterators and match positions refer to this string
    // for the whole loop.
    const std::string source = Utf8(text);
    // Static, so the pattern is compiled on the first call only.
    static const std::regex pattern(literals::kWordSplitPattern);
    std::vector<std::string> pieces;
    size_t start = 0;
    for (auto match = std::sregex_iterator(source.begin(), source.end(), pattern); match != std::sregex_iterator(); ++match)
    {
        // Takes the text between the previous match and this one. The next piece starts after the
        // match, so any characters the pattern consumes are dropped, and an empty match drops
        // nothing.
        pieces.push_back(source.substr(start, static_cast<size_t>(match->position()) - start));
        start = static_cast<size_t>(match->position() + match->length());
    }
    pieces.push_back(source.substr(start));
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        joined += pieces[i];
        // An empty piece gets no separator, so a text that starts at a split point does not begin
        // with one. The pieces "", "Air" and "Time" give Air and Time with a single separator
        // between them.
        if (i + 1 < pieces.size() && !pieces[i].empty())
            joined += literals::kWordSeparator;
    }
    return Text(joined);
}

orrery::String* Goal::FormatDescription()
{
    std::string text;
    const bool hasEntries = sequence != nullptr && sequence->Any();
    switch (kind)
    {
    case kStatGoal: text = StatText(this); break;
    case kScoreEventsGoal:
        // Without entries the goal asks for a qualifying combo, so the combo minimums become the
        // main text instead of an addition to the sequence.
        text = hasEntries ? SequenceText(this)
                          : literals::kComboPrefix + ComboMinimums(this, literals::kComboMultiplier, literals::kComboPoints) +
                                CountText(this);
        break;
    // Trigger and custom goals return here and below, so their descriptions carry no requirements,
    // scope or time window.
    case kTriggerGoal: return Text(literals::kTriggerText);
    case kCustomGoal:
        return Text(Live(customGoal) ? literals::kCustomPrefix + Utf8(customGoal->get_Summary()) : "");
    default: break;
    }
    if (requirements != nullptr && requirements->GetLength() > 0)
    {
        text += literals::kRequirementsPrefix;
        for (int32_t i = 0; i < requirements->GetLength(); ++i)
        {
            if (i > 0)
                text += literals::kListSeparator;
            // A null entry adds no text, but the separator before it has already been written.
            if (Requirement* requirement = (*requirements)[i])
                text += Utf8(requirement->ToString());
        }
    }
    // Scope is a plain integer from the asset and indexes kScopeTexts directly, so a value outside
    // 0 to 3 must add nothing. A new scope needs a text at its own position in that table.
    if (scope >= kUnbroken && scope <= kPerRunAlt)
        text += literals::kScopeTexts[scope];
    if (timeWindow > 0.0f)
        text += Format(literals::kTimeWindowFormat, Number(timeWindow));
    return Text(text);
}

orrery::String* Requirement::ToString()
{
    // Most of the ranges and flags below are the requirement's own settings. The surface, active
    // biome, wall jump, lifetime sum and birds cases instead print the game's present state, so
    // their text can change during play.
    PlayerController* player = PlayerController::get_Instance();
    const bool hasPlayer = Live(player);
    switch (kind)
    {
    case kPlayerState: return Text(Names(kBoardStateNames, states, literals::kStatesPrefix));
    case kOnSurfaceKind: return Text(Names(kSurfaceKindNames, surfaceKinds, literals::kSurfacesPrefix));
    case kHeightAboveGround: return Text(Format(literals::kHeightFormat, heightMin, heightMax));
    case kSpeed: return Text(Format(literals::kSpeedFormat, speedMin, speedMax));
    case kBoardAngle: return Text(Format(literals::kAngleFormat, angleMin, angleMax));
    case kBoostLevel: return Text(Format(literals::kBoostFormat, boostMin, boostMax));
    case kCompanionValue: return Text(Format(literals::kCompanionFormat, companionMin, companionMax));
    case kRunTime: return Text(Format(literals::kRunTimeFormat, runTimeMin, runTimeMax));
    case kDistance: return Text(Format(literals::kDistanceFormat, distanceMin, distanceMax));
    case kNearGap: return Text(Format(literals::kNearGapFormat, Word(nearGap)));
    case kCoinThrowActive: return Text(Format(literals::kCoinThrowFormat, Word(throwExpected)));
    case kBoosting: return Text(Format(literals::kBoostingFormat, Word(boosting)));
    case kEffectFlag: return Text(Format(literals::kEffectFormat, ObjectName(EffectAt(effectIndex)), Word(effectOn)));
    case kSelectedCharacter:
    {
        std::string name;
        orrery::List<Character*>* characters = Characters();
        // Each step from index to character to stats can fail, and then the name stays empty and
        // only the prefix is returned.
        if (characters != nullptr && characterIndex >= 0 && characterIndex < characters->get_Count())
            if (Character* character = characters->get_Item(characterIndex); Live(character) &&
                                                                               Live(character->stats))
                name = Utf8(character->stats->textureName);
        return Text(literals::kCharacterPrefix + name);
    }
    case kCurrentItemZone: return Text(Format(literals::kZoneFormat, ObjectName(zone)));
    case kTimeOfDay: return Text(Format(literals::kTimeOfDayFormat, Number(timeFrom), Number(timeTo)));
    case kWeather:
    {
        WeatherType* entry = WeatherAt(weatherIndex);
        return Text(Format(literals::kWeatherFormat, entry != nullptr ? Utf8(entry->name) : std::string()));
    }
    case kOnSurface:
    {
        BoardController* board = hasPlayer ? player->board : nullptr;
        // With no live board or no surface found, the whole text is empty, not a format with a
        // blank item.
        if (!Live(board) || !board->surfaceFound)
            return Text("");
        // Without a live grind point the kind falls back to 0, and the name listed for 0 is
        // printed.
        const int32_t point = Live(board->grindPoint) ? board->grindPoint->materialKind : 0;
        return Text(Format(literals::kGrindPointFormat, NameOf(kGrindPointKindNames, point)));
    }
    case kActiveBiome:
    {
        BiomeList* biomes = BiomeList::get_Instance();
        return Text(Format(literals::kBiomeFormat, Live(biomes) ? ObjectName(biomes->get_ActiveArea()) : ""));
    }
    case kWallJumped: return Text(Format(literals::kWallJumpedFormat, Word(hasPlayer && player->wallJumped)));
    case kLifetimeSumBelow: return Text(Format(literals::kLifetimeSumFormat, RunStats::GetData()->GetTotal()));
    case kBirdsInFlight:
    {
        PerchRegistry* birds = PerchRegistry::get_Instance();
        // The count is a static shared by the class, but it is read only while a registry is live;
        // otherwise 0 is shown.
        return Text(Format(literals::kBirdsFormat,
                           Live(birds) ? PerchRegistry::GetStatics().flyingCount : 0));
    }
    default: return Text("");
    }
}
}
