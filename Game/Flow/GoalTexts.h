/*
 * Collects string constants for goals, achievements and the goal list panel, grouped into
 * namespaces by use. They are of several sorts that must not be mixed up: keys such as Goal_Title,
 * log lines, sentence pieces that bring their own spaces, formats with numbered places such as
 * {0}, and XML names. Requirement::WriteXml and the methods that read requirements share their XML
 * names, so a changed spelling makes XML written earlier unreadable. Being inline constexpr, a
 * constant has one definition however many sources include the header.
 */
#pragma once

// The goals' texts: the default title key, the log lines and the prompt that
// offers the normal goal list.

namespace Game::goal_texts
{
inline constexpr const char* kDefaultTitleKey = "Goal_Title";
// A printf format, unlike the numbered ones further down. GetDoneText passes the share as a
// fraction, so 1 of 4 done gives "0.25".
inline constexpr const char* kDoneShareFormat = "%.2f";
inline constexpr const char* kMissingGoal = "Goal: missing goal at index ";
inline constexpr const char* kNoTriggerGoal = "GoalManager: no open trigger goal named ";
inline constexpr const char* kOfferTitle = "Goal_OfferTitle";
inline constexpr const char* kOfferText = "Goal_OfferText";
inline constexpr const char* kOfferAccept = "Goal_OfferAccept";
inline constexpr const char* kOfferDecline = "Goal_OfferDecline";
}

namespace Game::goal_condition_texts
{
inline constexpr const char* kNoThreshold = "StatThresholdGoal: a counter has no threshold";
}

// The goals' titles, developer descriptions and XML form.
namespace Game::goal_description_texts
{
// The language whose title puts the percent first.
inline constexpr const char* kPercentFirstLanguage = "Arabic";
// Both title formats number the title 0 and the percent 1, so the same arguments in the same order
// fit either. "Glide" and 40 give "Glide (40%)" here and "(40%) Glide" with the next one.
inline constexpr const char* kTitleFormat = "{0} ({1}%)";
inline constexpr const char* kPercentFirstTitleFormat = "({1}%) {0}";
// Splits before every capital: "HeightAboveGround" gives "", "Height", "Above", "Ground".
inline constexpr const char* kWordSplitPattern = "(?=[A-Z])";
inline constexpr const char* kWordSeparator = " ";

inline constexpr const char* kStatFormat = "{0} {1}";
inline constexpr const char* kStatLinkSeparator = ": ";
inline constexpr const char* kAnyEffect = " of any effect";
inline constexpr const char* kSequencePrefix = "Sequence";
// The pieces carry their own spaces and need none added: joined as they stand they read "Sequence
// [A, B]".
inline constexpr const char* kSequenceOpen = " [";
inline constexpr const char* kOrderedMarker = " (in order)";
inline constexpr const char* kUnorderedMarker = "";
inline constexpr const char* kListSeparator = ", ";
inline constexpr const char* kSequenceClose = "]";
inline constexpr const char* kCountOpen = " x";
inline constexpr const char* kCountClose = "";
inline constexpr const char* kCountsOnCombo = " counted on the banked combo";
inline constexpr const char* kFinishesOnCombo = " finished on the banked combo";
inline constexpr const char* kCountsAtOnce = " counted at once";
inline constexpr const char* kSequenceCombo = " in a combo";
inline constexpr const char* kSequenceMultiplier = " of x";
inline constexpr const char* kSequencePoints = " worth ";
inline constexpr const char* kComboPrefix = "Bank a combo";
inline constexpr const char* kComboMultiplier = " of at least x";
inline constexpr const char* kComboPoints = " with at least ";
inline constexpr const char* kComboJoin = " and";
inline constexpr const char* kTriggerText = "Reach the named trigger";
inline constexpr const char* kCustomPrefix = "Custom rule: ";
inline constexpr const char* kRequirementsPrefix = " while ";
// In the order of kGoalScopeNames, from 0 for Unbroken to 3 for PerRunAlt. A scope used as the
// index needs its phrase at the same place, and a value above 3 would lie past the end.
inline constexpr const char* kScopeTexts[] = {" without a break", " in one run", " over all runs", " in a run"};
inline constexpr const char* kTimeWindowFormat = " within {0} s";

// The two words serve the XML as well. ReadBool compares the whole attribute with them, so "True"
// is refused, though "1" and "0" pass.
inline constexpr const char* kTrueWord = "true";
inline constexpr const char* kFalseWord = "false";
inline constexpr const char* kStatesPrefix = "State is ";
inline constexpr const char* kSurfacesPrefix = "Surface is ";
inline constexpr const char* kLastSeparator = " or ";
// The brackets are interval notation: the round one leaves the lower bound out and the square one
// takes the upper bound in, so "(2, 5]" reads as above 2 and up to 5.
inline constexpr const char* kHeightFormat = "Height above ground in ({0}, {1}]";
inline constexpr const char* kSpeedFormat = "Speed in ({0}, {1}]";
inline constexpr const char* kDistanceFormat = "Distance in ({0}, {1}]";
inline constexpr const char* kAngleFormat = "Board angle in ({0}, {1}]";
inline constexpr const char* kNearGapFormat = "Near a gap: {0}";
inline constexpr const char* kEffectFormat = "Effect {0} on: {1}";
// Square on both sides, so here the lower bound belongs to the range too: "[1, 3]" reads as 1 to 3
// with both ends.
inline constexpr const char* kBoostFormat = "Boost level in [{0}, {1}]";
inline constexpr const char* kCoinThrowFormat = "Coin throw: {0}";
inline constexpr const char* kBoostingFormat = "Boosting: {0}";
inline constexpr const char* kCompanionFormat = "Companion value in ({0}, {1}]";
inline constexpr const char* kCharacterPrefix = "Character is ";
inline constexpr const char* kZoneFormat = "In item zone {0}";
inline constexpr const char* kTimeOfDayFormat = "Time of day from {0} to {1}";
inline constexpr const char* kRunTimeFormat = "Run time in ({0}, {1}] s";
inline constexpr const char* kWeatherFormat = "Weather {0}";
inline constexpr const char* kGrindPointFormat = "On a grind point of kind {0}";
inline constexpr const char* kBiomeFormat = "In the area {0}";
inline constexpr const char* kWallJumpedFormat = "Wall jumped: {0}";
inline constexpr const char* kLifetimeSumFormat = "Lifetime sum: {0}";
inline constexpr const char* kBirdsFormat = "Birds in flight: {0}";

// XML.
inline constexpr const char* kNameAttribute = "name";
// The key itself is written, not the translated title, so the XML does not depend on the language.
inline constexpr const char* kTitleKeyAttribute = "titleKey";
inline constexpr const char* kScopeAttribute = "scope";
// Shared by goals, stats and requirements, each with its own set of names: kGoalKindNames,
// StatKindName and kRequirementKindNames.
inline constexpr const char* kKindAttribute = "kind";
inline constexpr const char* kTimeWindowAttribute = "timeWindow";
inline constexpr const char* kCustomElement = "customGoal";
inline constexpr const char* kScoreEventsElement = "scoreEvents";
inline constexpr const char* kMinComboPointsAttribute = "minComboPoints";
inline constexpr const char* kMinComboMultiplierAttribute = "minComboMultiplier";
inline constexpr const char* kCountOnComboAttribute = "countOnCombo";
inline constexpr const char* kRequiredAmountAttribute = "requiredAmount";
inline constexpr const char* kSequenceElement = "sequence";
inline constexpr const char* kSequenceSeparator = ";";
inline constexpr const char* kStatElement = "stat";
// As an element it names the weather of a stat goal; a weather requirement uses the same word as
// an attribute. "effect" is doubled in the same way.
inline constexpr const char* kWeatherElement = "weather";
inline constexpr const char* kEffectElement = "effect";
inline constexpr const char* kRequirementsElement = "requirements";
// Requirement::ReadXml looks for this element either where the reader stands or as the first child
// of another element.
inline constexpr const char* kRequirementElement = "requirement";
inline constexpr const char* kStateElement = "state";
inline constexpr const char* kSurfaceElement = "surface";
inline constexpr const char* kCharacterElement = "character";
// Six requirement kinds share this pair. Which fields it fills depends on the kind attribute, so
// the kind has to be read first.
inline constexpr const char* kMinAttribute = "min";
inline constexpr const char* kMaxAttribute = "max";
inline constexpr const char* kNearGapAttribute = "nearGap";
inline constexpr const char* kEffectAttribute = "effect";
inline constexpr const char* kEffectOnAttribute = "effectOn";
inline constexpr const char* kThrowExpectedAttribute = "throwExpected";
inline constexpr const char* kBoostingAttribute = "boosting";
inline constexpr const char* kZoneAttribute = "zone";
inline constexpr const char* kTimeFromAttribute = "timeFrom";
inline constexpr const char* kTimeToAttribute = "timeTo";
inline constexpr const char* kRunTimeMinAttribute = "runTimeMin";
inline constexpr const char* kRunTimeMaxAttribute = "runTimeMax";
inline constexpr const char* kWeatherAttribute = "weather";
inline constexpr const char* kPointKindAttribute = "pointKind";
inline constexpr const char* kBiomeAttribute = "biome";
inline constexpr const char* kLifetimeSumMinAttribute = "lifetimeSumMin";
inline constexpr const char* kLifetimeSumMaxAttribute = "lifetimeSumMax";
inline constexpr const char* kFlyingMinAttribute = "flyingMin";
inline constexpr const char* kFlyingMaxAttribute = "flyingMax";

inline constexpr const char* kXmlErrorFormat = "XML line {0}, position {1}: {2}";
inline constexpr const char* kMissingKind = "the requirement has no kind";
inline constexpr const char* kUnknownKind = "unknown requirement kind ";
// Messages that end in a space get the offending name added. One side of that + has to be a
// std::string, since two const char pointers cannot be added.
inline constexpr const char* kMissingAttribute = "missing attribute ";
inline constexpr const char* kBadValue = "unreadable value of attribute ";
inline constexpr const char* kUnknownState = "unknown player state ";
inline constexpr const char* kUnknownSurface = "unknown surface kind ";
// Logged when a list of states or surfaces yields no value at all; a list of characters has its
// own message, kNoCharacter.
inline constexpr const char* kNoValidValue = "the requirement lists no valid value";
inline constexpr const char* kUnknownEffect = "unknown effect ";
inline constexpr const char* kUnknownCharacter = "unknown character ";
inline constexpr const char* kNoCharacter = "the requirement names no known character";
inline constexpr const char* kUnknownWeather = "unknown weather ";
inline constexpr const char* kUnknownPointKind = "unknown grind point kind ";
inline constexpr const char* kUnknownBiome = "unknown biome ";
inline constexpr const char* kNoRequirementElement = "no requirement element";
}

// The achievements' log lines and the sign-in prompt's default keys.
namespace Game::achievement_texts
{
inline constexpr const char* kCheckProgressMethod = "CheckProgress";
inline constexpr const char* kNotSignedIn = "AchievementManager: not signed in to Game Center, or its achievements are not loaded yet; nothing reported";
inline constexpr const char* kSignInFailed = "AchievementManager: the Game Center sign-in failed";
inline constexpr const char* kPlatformFailed = "AchievementManager: Game Center refused the request";
inline constexpr const char* kPromptTitle = "GameCenter_PromptTitle";
inline constexpr const char* kPromptText = "GameCenter_PromptText";
inline constexpr const char* kAccept = "GameCenter_Accept";
inline constexpr const char* kDecline = "GameCenter_Decline";
inline constexpr const char* kDeclinedText = "GameCenter_DeclinedText";
inline constexpr const char* kDeclinedButton = "GameCenter_DeclinedButton";
}

// The goal list panel's placeholder, sub-element names, header key and warning.
namespace Game::goal_list_texts
{
inline constexpr const char* kPlaceholder = "...";
inline constexpr const char* kDoneEntry = "Done";
inline constexpr const char* kOffsetEntry = "Offset";
inline constexpr const char* kLevelHeaderKey = "Goals_LevelHeader";
inline constexpr const char* kNoGoalManager = "GoalListPanel: there is no goal manager to list the goals of";
}
