/*
 * Describes the goal classes to the runtime as compile-time tables, so that goals, levels,
 * progress lists, requirements and the goal list panel can be found by name with their members.
 * The constants in goal_tables hold the fields and methods of one class each, and
 * GAME_GOAL_CLASSES ties them to a name, a parent class and, for Goal and Requirement, an
 * interface list. Content fields come from the class's own field list, while methods are named by
 * hand. A renamed or removed method must be changed here too, and a new class needs an entry in
 * the macro besides its tables.
 */
#pragma once

// Registration tables of the goals' classes, listed by the game's assembly.

#include "Game/Flow/CustomGoal.h"
#include "Game/Flow/GoalConditions.h"
#include "Game/Flow/GoalListPanel.h"
#include "Game/Flow/GoalManager.h"
#include "Game/World/Biome.h"
#include "Platform/Orrery/Registration.h"

namespace Game::goal_tables
{
using orrery::kFieldPrivate;
// Type flags for the plain data classes that derive straight from orrery::Object: steps, progress
// entries and lists, requirements and the panel's marker, header and footer. The ScriptableObject
// and ScriptBehaviour classes leave typeAttributes out of their entries and so take the
// definition's default.
inline constexpr uint32_t kRecordType = orrery::kTypePublic | orrery::kTypeSerializable;
// Flags for methods that fulfil an interface or override a base method. Goal's GetSchema, ReadXml
// and WriteXml are ordinary non-virtual members in C++, so the virtual flag on them exists only in
// this table and does not change how a direct C++ call is dispatched.
inline constexpr uint32_t kXmlContract = orrery::kMethodPublic | orrery::kMethodVirtual;

// The two coroutine handles are declared in Goal outside GAME_GOAL_FIELDS, so
// ContentFieldDefinitions does not supply them and they are added by name. They are registered as
// private although the C++ members are public. A field added to GAME_GOAL_FIELDS needs no line
// here; one declared beside the handles does.
inline constexpr auto kGoalFields = WithContentFields(Goal::ContentFieldDefinitions(), {
    ORRERY_FIELD(Goal, timeWindowRoutine, kFieldPrivate),
    ORRERY_FIELD(Goal, distanceWindowRoutine, kFieldPrivate)});
// The static methods AllComplete, SplitWords and LogXmlError go through the same macro as the
// instance methods. ToString spells out the flags that kXmlContract combines, because it overrides
// a base method and is no part of the XML interface. The private helpers StopWindows and GetTitle
// have no entry. GetProgressInt and RequirementsMet are listed even though their bodies are inline
// in the class.
inline constexpr orrery::MethodDefinition kGoalMethods[] = {
    ORRERY_CONSTRUCTOR(Goal, Construct),       ORRERY_METHOD(Goal, AddProgress),
    ORRERY_METHOD(Goal, IsComplete),           ORRERY_METHOD(Goal, GetProgressPercent),
    ORRERY_METHOD(Goal, GetProgressInt),       ORRERY_METHOD(Goal, RequirementsMet),
    ORRERY_METHOD(Goal, Reset),                ORRERY_METHOD(Goal, ResetSequence),
    ORRERY_METHOD(Goal, OnScoreEvent),         ORRERY_METHOD(Goal, OnComboChanged),
    ORRERY_METHOD(Goal, Complete),             ORRERY_METHOD(Goal, AllComplete),
    ORRERY_METHOD(Goal, CheckTarget),          ORRERY_METHOD(Goal, GoalTimeWindowRoutine),
    ORRERY_METHOD(Goal, GoalDistanceWindowRoutine), ORRERY_METHOD(Goal, ToString, orrery::kMethodPublic | orrery::kMethodVirtual),
    ORRERY_METHOD(Goal, FormatDescription),         ORRERY_METHOD(Goal, SplitWords),
    ORRERY_METHOD(Goal, GetSchema, kXmlContract),   ORRERY_METHOD(Goal, ReadXml, kXmlContract),
    ORRERY_METHOD(Goal, WriteXml, kXmlContract),    ORRERY_METHOD(Goal, LogXmlError)};
// Shared by Goal and Requirement, the two classes whose method tables include GetSchema, ReadXml
// and WriteXml. It holds the address of the resolver instead of a resolved class, which keeps the
// table a constant expression and leaves the lookup to the time of use.
inline constexpr orrery::ClassResolver kXmlContracts[] = {&orrery::ClassOf<orrery::IXmlSerializable>};

// The table is built wholly from BiomeStep's content field list, so adding a field to that list is
// enough to register it. The other field tables that call ContentFieldDefinitions alone work the
// same way.
inline constexpr auto kBiomeStepFields = BiomeStep::ContentFieldDefinitions();
// A single-element array, because the class entry takes a table even when the constructor is all
// there is to list.
inline constexpr orrery::MethodDefinition kBiomeStepMethods[] = {ORRERY_CONSTRUCTOR(BiomeStep, Construct)};
inline constexpr auto kLevelFields = GoalLevel::ContentFieldDefinitions();
// The step methods work on the BiomeStep records registered above. AllComplete and ResetSequences
// share or resemble names in Goal and GoalManager, but each macro line names its class, so the
// entries stay distinct.
inline constexpr orrery::MethodDefinition kLevelMethods[] = {
    ORRERY_CONSTRUCTOR(GoalLevel, Construct),          ORRERY_METHOD(GoalLevel, BuildSteps),
    ORRERY_METHOD(GoalLevel, MarkPassedSteps),         ORRERY_METHOD(GoalLevel, ClearUnreachedSteps),
    ORRERY_METHOD(GoalLevel, RewindToFirstUnreached),  ORRERY_METHOD(GoalLevel, ResetSteps),
    ORRERY_METHOD(GoalLevel, GetRequestedBiomes),      ORRERY_METHOD(GoalLevel, GetRequestedZones),
    ORRERY_METHOD(GoalLevel, GetFirstLinkedObject),    ORRERY_METHOD(GoalLevel, GetUnlockedAreas),
    ORRERY_METHOD(GoalLevel, ResetSequences),          ORRERY_METHOD(GoalLevel, AllComplete),
    ORRERY_METHOD(GoalLevel, GetLongestActiveTime)};

// The manager's parent is Singleton<GoalManager>, not a plain engine class, so its table covers
// only what GoalManager adds to that base.
inline constexpr auto kManagerFields = GoalManager::ContentFieldDefinitions();
// Besides the calls other code makes, the table lists Start and OnDestroy, the handlers
// OnScoreEventAdded and OnComboChanged, and the coroutine body OfferNormalSetRoutine next to
// OfferNormalSet. When one of these is renamed in the class, its line has to follow, as the macro
// takes the member's name.
inline constexpr orrery::MethodDefinition kManagerMethods[] = {
    ORRERY_CONSTRUCTOR(GoalManager, Construct),        ORRERY_METHOD(GoalManager, Start),
    ORRERY_METHOD(GoalManager, OnDestroy),             ORRERY_METHOD(GoalManager, GetActiveLevels),
    ORRERY_METHOD(GoalManager, IsSetFinished),         ORRERY_METHOD(GoalManager, GetCurrentLevel),
    ORRERY_METHOD(GoalManager, GetOverallProgress),    ORRERY_METHOD(GoalManager, HasCompletionToShow),
    ORRERY_METHOD(GoalManager, CountCompleted),
    ORRERY_METHOD(GoalManager, CompleteGoalByName),    ORRERY_METHOD(GoalManager, SaveProgress),
    ORRERY_METHOD(GoalManager, LoadProgress),          ORRERY_METHOD(GoalManager, ResetAllLevels),
    ORRERY_METHOD(GoalManager, PrepareCurrentLevel),   ORRERY_METHOD(GoalManager, AdvanceIfComplete),
    ORRERY_METHOD(GoalManager, OfferNormalSet),        ORRERY_METHOD(GoalManager, OfferNormalSetRoutine),
    ORRERY_METHOD(GoalManager, OnScoreEventAdded),     ORRERY_METHOD(GoalManager, OnComboChanged),
    ORRERY_METHOD(GoalManager, ResetSequences),        ORRERY_METHOD(GoalManager, Tick)};

// GoalProgressEntry has this field table but no method table, not even a constructor line, and its
// class entry leaves out .methods accordingly.
inline constexpr auto kProgressEntryFields = GoalProgressEntry::ContentFieldDefinitions();
inline constexpr auto kProgressListFields = GoalProgressList::ContentFieldDefinitions();
// These are the operations on the entries that make up a goal's sequence. Goal's description code
// relies on Any to tell a score event sequence from a plain combo goal.
inline constexpr orrery::MethodDefinition kProgressListMethods[] = {
    ORRERY_CONSTRUCTOR(GoalProgressList, Construct), ORRERY_METHOD(GoalProgressList, TryAdd),
    ORRERY_METHOD(GoalProgressList, AllDone),         ORRERY_METHOD(GoalProgressList, Any),
    ORRERY_METHOD(GoalProgressList, Reset),           ORRERY_METHOD(GoalProgressList, AnyMatches),
    ORRERY_METHOD(GoalProgressList, Add),             ORRERY_METHOD(GoalProgressList, GetOrderedPosition),
    ORRERY_METHOD(GoalProgressList, GetDoneText)};

// Requirement keeps the settings of all its kinds side by side, such as height, speed and angle
// ranges, so one field table serves every kind.
inline constexpr auto kRequirementFields = Requirement::ContentFieldDefinitions();
// ToString takes kXmlContract too, purely for its public and virtual flags; it does not belong to
// the XML interface. AllMet is the check over a whole array that Goal::RequirementsMet calls,
// while IsMet answers for one requirement.
inline constexpr orrery::MethodDefinition kRequirementMethods[] = {
    ORRERY_CONSTRUCTOR(Requirement, Construct),        ORRERY_METHOD(Requirement, IsMet),
    ORRERY_METHOD(Requirement, AllMet),                ORRERY_METHOD(Requirement, ToString, kXmlContract),
    ORRERY_METHOD(Requirement, GetSchema, kXmlContract), ORRERY_METHOD(Requirement, ReadXml, kXmlContract),
    ORRERY_METHOD(Requirement, WriteXml, kXmlContract), ORRERY_METHOD(Requirement, LogXmlError)};

// Base table for the custom rules. The rule classes below list only the fields they add, since
// their entries name CustomGoal, or a class derived from it, as parent.
inline constexpr auto kCustomGoalFields = CustomGoal::ContentFieldDefinitions();
// Reset, Evaluate and get_Summary are registered once, on the base. The derived rules override
// Evaluate, and ModeStatGoal also Reset, without lines of their own; a C++ call through a
// CustomGoal pointer still reaches the override.
inline constexpr orrery::MethodDefinition kCustomGoalMethods[] = {ORRERY_CONSTRUCTOR(CustomGoal, Construct),
    ORRERY_METHOD(CustomGoal, Reset), ORRERY_METHOD(CustomGoal, Evaluate), ORRERY_METHOD(CustomGoal, get_Summary)};
// From here on, a rule with fields of its own has two tables: the fields, and a constructor. The
// constructor is needed because the class must fill in its own defaults before it runs
// CustomGoal's.
inline constexpr auto kGapFlipFields = GapFlipGoal::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kGapFlipMethods[] = {ORRERY_CONSTRUCTOR(GapFlipGoal, Construct)};
// GoalDoubleTrickToStatB derives from this class and has no tables, so these are also the ones
// that describe its inherited members.
inline constexpr auto kDoubleTrickFields = GoalDoubleTrickToStat::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kDoubleTrickMethods[] = {
    ORRERY_CONSTRUCTOR(GoalDoubleTrickToStat, Construct)};
inline constexpr auto kSnapshotFields = StatSnapshotGoal::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kSnapshotMethods[] = {ORRERY_CONSTRUCTOR(StatSnapshotGoal, Construct)};
// Holds the counters, their thresholds and the rounded-up percentage. The rounded-down percentage
// is not among them, because that field belongs to CustomGoal.
inline constexpr auto kThresholdGoalFields = StatThresholdGoal::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kThresholdGoalMethods[] = {ORRERY_CONSTRUCTOR(StatThresholdGoal, Construct)};
// Covers number and requirement. The required set index is a static constexpr constant of the
// class, not a field, so it does not appear in the table and cannot be set per asset.
inline constexpr auto kSetIndexGoalFields = SetIndexGoal::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kSetIndexGoalMethods[] = {ORRERY_CONSTRUCTOR(SetIndexGoal, Construct)};
// The running state, counting and accumulated, is registered together with the settings counter
// and target, because all four stand in the same content field list.
inline constexpr auto kModeStatGoalFields = ModeStatGoal::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kModeStatGoalMethods[] = {ORRERY_CONSTRUCTOR(ModeStatGoal, Construct)};
// The marker, header and footer are plain records, not components; their class entries carry
// kRecordType and parent orrery::Object, unlike the GoalListPanel below.
inline constexpr auto kMarkerFields = GoalListMarker::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kGoalListMarkerMethods[] = {ORRERY_CONSTRUCTOR(GoalListMarker, Construct)};
inline constexpr auto kHeaderFields = GoalListHeader::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kGoalListHeaderMethods[] = {ORRERY_CONSTRUCTOR(GoalListHeader, Construct)};
inline constexpr auto kFooterFields = GoalListFooter::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kGoalListFooterMethods[] = {ORRERY_CONSTRUCTOR(GoalListFooter, Construct)};
inline constexpr auto kPanelFields = GoalListPanel::ContentFieldDefinitions();
// Start, Prepare, Refresh and ResetLayout belong to a ScriptBehaviour, so the panel's entry names
// that as parent and leaves typeAttributes at the default.
inline constexpr orrery::MethodDefinition kPanelMethods[] = {
    ORRERY_CONSTRUCTOR(GoalListPanel, Construct), ORRERY_METHOD(GoalListPanel, Start),
    ORRERY_METHOD(GoalListPanel, Prepare),        ORRERY_METHOD(GoalListPanel, Refresh),
    ORRERY_METHOD(GoalListPanel, ResetLayout)};
inline constexpr auto kToggleFields = GoalSetFinishedToggle::ContentFieldDefinitions();
// Apply is listed beside OnEnable, so the toggle can be applied by name as well as when it is
// enabled.
inline constexpr orrery::MethodDefinition kToggleMethods[] = {ORRERY_CONSTRUCTOR(GoalSetFinishedToggle, Construct),
                                                              ORRERY_METHOD(GoalSetFinishedToggle, OnEnable),
                                                              ORRERY_METHOD(GoalSetFinishedToggle, Apply)};
// The last pair of tables; its class entry closes the macro.
inline constexpr auto kActivatorFields = ObjectActivator::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kActivatorMethods[] = {ORRERY_CONSTRUCTOR(ObjectActivator, Construct),
                                                                 ORRERY_METHOD(ObjectActivator, Awake),
                                                                 ORRERY_METHOD(ObjectActivator, ActivateAll)};
}

// Expands to a comma-separated run of braced class definitions with no comma at the end, so the
// list that uses it supplies the comma before whatever follows. The class names and goal_tables
// are not qualified with Game, which means the expansion has to stand where names from Game can be
// found. Designated initializers must keep the order of the struct's members: parent,
// typeAttributes, fields, methods, interfaces. Classes that add no fields or methods, such as
// UnlockAGoal and BestDistanceGoal, give only their name, class and parent. Every line but the
// last needs its trailing backslash.
#define GAME_GOAL_CLASSES                                                                                            \
    {.namespaceName = "", .name = "Goal", ORRERY_CLASS(Goal), .parent = &orrery::ClassOf<FenraEngine::ScriptableObject>, \
     .fields = goal_tables::kGoalFields, .methods = goal_tables::kGoalMethods, .interfaces = goal_tables::kXmlContracts},                                      \
        {.namespaceName = "", .name = "BiomeStep", ORRERY_CLASS(BiomeStep), .parent = &orrery::ClassOf<orrery::Object>, \
         .typeAttributes = goal_tables::kRecordType, .fields = goal_tables::kBiomeStepFields,                       \
         .methods = goal_tables::kBiomeStepMethods},                                                                 \
        {.namespaceName = "", .name = "GoalLevel", ORRERY_CLASS(GoalLevel),                                          \
         .parent = &orrery::ClassOf<FenraEngine::ScriptableObject>, .fields = goal_tables::kLevelFields,            \
         .methods = goal_tables::kLevelMethods},                                                                     \
        {.namespaceName = "", .name = "GoalManager", ORRERY_CLASS(GoalManager),                                      \
         .parent = &orrery::ClassOf<Singleton<GoalManager>>, .fields = goal_tables::kManagerFields,                 \
         .methods = goal_tables::kManagerMethods},                                                                   \
        {.namespaceName = "", .name = "GoalProgressEntry", ORRERY_CLASS(GoalProgressEntry),                          \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = goal_tables::kRecordType,                    \
         .fields = goal_tables::kProgressEntryFields},                                                               \
        {.namespaceName = "", .name = "GoalProgressList", ORRERY_CLASS(GoalProgressList),                            \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = goal_tables::kRecordType,                    \
         .fields = goal_tables::kProgressListFields, .methods = goal_tables::kProgressListMethods},                 \
        {.namespaceName = "", .name = "Requirement", ORRERY_CLASS(Requirement),                                      \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = goal_tables::kRecordType,                    \
         .fields = goal_tables::kRequirementFields, .methods = goal_tables::kRequirementMethods,                     \
         .interfaces = goal_tables::kXmlContracts},                   \
        {.namespaceName = "", .name = "CustomGoal", ORRERY_CLASS(CustomGoal),                                        \
         .parent = &orrery::ClassOf<FenraEngine::ScriptableObject>, .fields = goal_tables::kCustomGoalFields,       \
         .methods = goal_tables::kCustomGoalMethods},                                                                \
        {.namespaceName = "", .name = "GapFlipGoal", ORRERY_CLASS(GapFlipGoal), .parent = &orrery::ClassOf<CustomGoal>, \
         .fields = goal_tables::kGapFlipFields, .methods = goal_tables::kGapFlipMethods},                           \
        {.namespaceName = "", .name = "GoalDoubleTrickToStat", ORRERY_CLASS(GoalDoubleTrickToStat),                  \
         .parent = &orrery::ClassOf<CustomGoal>, .fields = goal_tables::kDoubleTrickFields,                         \
         .methods = goal_tables::kDoubleTrickMethods},                                                               \
        {.namespaceName = "", .name = "GoalDoubleTrickToStatB", ORRERY_CLASS(GoalDoubleTrickToStatB),                \
         .parent = &orrery::ClassOf<GoalDoubleTrickToStat>},                                                         \
        {.namespaceName = "", .name = "BestDistanceGoal", ORRERY_CLASS(BestDistanceGoal),                            \
         .parent = &orrery::ClassOf<CustomGoal>},                                                                    \
        {.namespaceName = "", .name = "StatSnapshotGoal", ORRERY_CLASS(StatSnapshotGoal),                            \
         .parent = &orrery::ClassOf<CustomGoal>, .fields = goal_tables::kSnapshotFields,                                \
         .methods = goal_tables::kSnapshotMethods},                                                                     \
        {.namespaceName = "", .name = "StatThresholdGoal", ORRERY_CLASS(StatThresholdGoal),                          \
         .parent = &orrery::ClassOf<CustomGoal>, .fields = goal_tables::kThresholdGoalFields,                           \
         .methods = goal_tables::kThresholdGoalMethods},                                                                \
        {.namespaceName = "", .name = "SetIndexGoal", ORRERY_CLASS(SetIndexGoal), .parent = &orrery::ClassOf<CustomGoal>, \
         .fields = goal_tables::kSetIndexGoalFields, .methods = goal_tables::kSetIndexGoalMethods},                 \
        {.namespaceName = "", .name = "UnlockBGoal", ORRERY_CLASS(UnlockBGoal), .parent = &orrery::ClassOf<CustomGoal>}, \
        {.namespaceName = "", .name = "UnlockAGoal", ORRERY_CLASS(UnlockAGoal), .parent = &orrery::ClassOf<CustomGoal>}, \
        {.namespaceName = "", .name = "ModeStatGoal", ORRERY_CLASS(ModeStatGoal), .parent = &orrery::ClassOf<CustomGoal>, \
         .fields = goal_tables::kModeStatGoalFields, .methods = goal_tables::kModeStatGoalMethods},                     \
        {.namespaceName = "", .name = "GoalListMarker", ORRERY_CLASS(GoalListMarker),                                \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = goal_tables::kRecordType,                    \
         .fields = goal_tables::kMarkerFields,                                                                       \
         .methods = goal_tables::kGoalListMarkerMethods},                                                            \
        {.namespaceName = "", .name = "GoalListHeader", ORRERY_CLASS(GoalListHeader),                                \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = goal_tables::kRecordType,                    \
         .fields = goal_tables::kHeaderFields,                                                                       \
         .methods = goal_tables::kGoalListHeaderMethods},                                                            \
        {.namespaceName = "", .name = "GoalListFooter", ORRERY_CLASS(GoalListFooter),                                \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = goal_tables::kRecordType,                    \
         .fields = goal_tables::kFooterFields,                                                                       \
         .methods = goal_tables::kGoalListFooterMethods},                                                            \
        {.namespaceName = "", .name = "GoalListPanel", ORRERY_CLASS(GoalListPanel),                                  \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = goal_tables::kPanelFields,             \
         .methods = goal_tables::kPanelMethods},                                                                     \
        {.namespaceName = "", .name = "GoalSetFinishedToggle", ORRERY_CLASS(GoalSetFinishedToggle),                  \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = goal_tables::kToggleFields,            \
         .methods = goal_tables::kToggleMethods},                                                                    \
        {.namespaceName = "", .name = "ObjectActivator", ORRERY_CLASS(ObjectActivator),                              \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = goal_tables::kActivatorFields,         \
         .methods = goal_tables::kActivatorMethods}
