/*
 * Describes the creatures' classes to the runtime as compile-time data: their parents, fields,
 * methods and attributes. A field table starts from the list that the class itself declares, read
 * through ContentFieldDefinitions, and WithContentFields appends members declared outside that
 * list. Method tables follow the same naming pattern, which lets GAME_CREATURES_BEHAVIOUR find
 * both tables from the class name alone. GAME_CREATURES_CLASSES then joins the tables into one
 * list of class entries, so a new class needs its tables here and an entry there.
 */
#pragma once

// Registration tables of the creatures' classes, listed by the game's assembly.

#include "Game/Creatures/BirdFlight.h"
#include "Game/Creatures/CreatureGroup.h"
#include "Game/Creatures/Flock.h"
#include "Game/Creatures/FlockMember.h"
#include "Game/Creatures/LemurCoinThrow.h"
#include "Game/Creatures/MeshPalette.h"
#include "Game/Creatures/PerchingBird.h"
#include "Game/Creatures/Perches.h"
#include "Game/Creatures/ViewBounds.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/InspectorAttributes.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/Attributes.h"

namespace Game::creature_tables
{
using orrery::kFieldPrivate;
using orrery::kFieldPublic;
// For members that exist only while the game runs: visible like a public field but kept out of
// serialisation, so they never arrive with loaded content and code has to fill them in.
inline constexpr uint32_t kRuntime = kFieldPublic | orrery::kFieldNotSerialized;
// Shared by the enums and the small structs. It differs from kSerializableClass by the sealed
// flag, because nothing can derive from a value type.
inline constexpr uint32_t kSerializableValue = orrery::kTypePublic | orrery::kTypeSealed | orrery::kTypeSerializable;
// For plain data classes held by reference, such as GroupVariant. Entries that set no
// typeAttributes, such as the behaviours, keep the default of the class definition instead.
inline constexpr uint32_t kSerializableClass = orrery::kTypePublic | orrery::kTypeSerializable;

// Makes the attribute when it is called, not when the table is built. Menu, File and Order are
// template arguments so that every combination becomes its own function without parameters, whose
// address fits a constexpr attribute table. The texts must be named arrays with static storage,
// since a string literal cannot be a template argument.
template<const char* Menu, const char* File, int32_t Order>
orrery::Object* AssetMenu()
{
    auto* attribute = orrery::New<FenraEngine::AssetMenuAttribute>();
    // The runtime's strings are objects of their own, so the character arrays are converted here,
    // on each call.
    attribute->set_menuName(orrery::String::New(Menu));
    attribute->set_fileName(orrery::String::New(File));
    attribute->set_order(Order);
    return attribute;
}

// Declared as arrays, not as const char* pointers to literals: the array's address is a valid
// template argument for AssetMenu, a pointer to a literal is not.
inline constexpr char kBirdMenu[] = "Bird", kBirdFile[] = "New Bird Type";
inline constexpr char kPaletteMenu[] = "Bird Palette", kPaletteFile[] = "New Bird Palette";
// Pairs the attribute's class with the function that creates it. Order 6 here and 7 for the
// palettes keep the two menu entries next to each other, bird types first.
inline constexpr orrery::AttributeDefinition kBirdTypeAttributes[] = {
    {&orrery::ClassOf<FenraEngine::AssetMenuAttribute>, &AssetMenu<kBirdMenu, kBirdFile, 6>}};
inline constexpr orrery::AttributeDefinition kBirdPaletteAttributes[] = {
    {&orrery::ClassOf<FenraEngine::AssetMenuAttribute>, &AssetMenu<kPaletteMenu, kPaletteFile, 7>}};

// cachedTransform is declared outside FlockMember's own field list, so it is appended by hand. Its
// flags are the same combination as kRuntime. A member that is added to the content list needs no
// entry here; entering it in both places would describe it twice.
inline constexpr auto kFlockMemberFields = WithContentFields(FlockMember::ContentFieldDefinitions(), {
    ORRERY_FIELD(FlockMember, cachedTransform, orrery::kFieldPublic | orrery::kFieldNotSerialized)});
// The name has to stay k, class name, Methods, because GAME_CREATURES_BEHAVIOUR pastes it together
// from the class name. The same holds for the Fields table above.
inline constexpr orrery::MethodDefinition kFlockMemberMethods[] = {
    ORRERY_CONSTRUCTOR(FlockMember, Construct), ORRERY_METHOD(FlockMember, GetTargetPosition),
    ORRERY_METHOD(FlockMember, Awake),          ORRERY_METHOD(FlockMember, OnEnable),
    ORRERY_METHOD(FlockMember, OnDisable),      ORRERY_METHOD(FlockMember, OnDrawGizmos),
    ORRERY_METHOD(FlockMember, GetRotation),    ORRERY_METHOD(FlockMember, Claim)};

// Palettes.
inline constexpr auto kBirdPaletteEntryFields = BirdPaletteEntry::ContentFieldDefinitions();
inline constexpr auto kBirdPaletteFields = BirdPalette::ContentFieldDefinitions();
// Construct is entered as the constructor, not as an ordinary method, so an object made through
// the class entry gets its set-up from there.
inline constexpr orrery::MethodDefinition kBirdPaletteMethods[] = {ORRERY_CONSTRUCTOR(BirdPalette, Construct),
                                                                   ORRERY_METHOD(BirdPalette, GetBrightestColor),
                                                                   ORRERY_METHOD(BirdPalette, MapColor)};
// The entry's type is serialisable but instance is not: a palette entry loaded from content comes
// without it, and it has to be provided during the run.
inline constexpr auto kMeshPaletteEntryFields = WithContentFields(MeshPaletteEntry::ContentFieldDefinitions(), {
    ORRERY_FIELD(MeshPaletteEntry, instance, kRuntime)});
inline constexpr orrery::MethodDefinition kMeshPaletteEntryMethods[] = {
    ORRERY_CONSTRUCTOR(MeshPaletteEntry, Construct)};
// applied is run state as well, so a saved MeshPalette does not record it.
inline constexpr auto kMeshPaletteFields = WithContentFields(MeshPalette::ContentFieldDefinitions(), {
    ORRERY_FIELD(MeshPalette, applied, kRuntime)});
inline constexpr orrery::MethodDefinition kMeshPaletteMethods[] = {
    ORRERY_CONSTRUCTOR(MeshPalette, Construct), ORRERY_METHOD(MeshPalette, Apply), ORRERY_METHOD(MeshPalette, SetSource),
    ORRERY_METHOD(MeshPalette, Reset)};

// Birds.
inline constexpr auto kBirdTypeFields = BirdType::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kBirdTypeMethods[] = {ORRERY_CONSTRUCTOR(BirdType, Construct),
                                                                ORRERY_METHOD(BirdType, RandomPartScale),
                                                                ORRERY_METHOD(BirdType, RandomSecondPartScale)};
// BirdSpray is a value type described by its fields alone. It has no method table, and its class
// entry therefore sets no methods, as with BirdPaletteEntry and FlockNeighbours.
inline constexpr auto kBirdSprayFields = BirdSpray::ContentFieldDefinitions();
// Static members live together in the BirdFlight::Statics struct and are described relative to it.
// The class entry must pass this table together with staticSize, the size of that struct; a static
// added to the struct is covered by the sizeof but still needs its own line here to be found by
// name.
inline constexpr orrery::FieldDefinition kBirdFlightStaticFields[] = {
    ORRERY_STATIC_FIELD(BirdFlight::Statics, nextId, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(BirdFlight::Statics, catchSize, kFieldPublic | orrery::kFieldStatic)};
// These eight members hold what a bird finds or works out while it runs, among them its perch and
// the player, so none of them is serialised. The settings edited as content come from the first
// argument.
inline constexpr auto kBirdFlightFields = WithContentFields(BirdFlight::ContentFieldDefinitions(), {
    ORRERY_FIELD(BirdFlight, groundHit, kRuntime),
    ORRERY_FIELD(BirdFlight, spray, kRuntime),
    ORRERY_FIELD(BirdFlight, trigger, kRuntime),
    ORRERY_FIELD(BirdFlight, player, kRuntime),
    ORRERY_FIELD(BirdFlight, playerTransform, kRuntime),
    ORRERY_FIELD(BirdFlight, cachedTransform, kRuntime),
    ORRERY_FIELD(BirdFlight, perch, kRuntime),
    ORRERY_FIELD(BirdFlight, enabledOnce, kRuntime)});
// Settle is also named by the text kSettleMethod for scheduling. Renaming the method means
// changing this table and that text together.
inline constexpr orrery::MethodDefinition kBirdFlightMethods[] = {
    ORRERY_CONSTRUCTOR(BirdFlight, Construct), ORRERY_METHOD(BirdFlight, Awake), ORRERY_METHOD(BirdFlight, OnEnable),
    ORRERY_METHOD(BirdFlight, OnDisable), ORRERY_METHOD(BirdFlight, Update), ORRERY_METHOD(BirdFlight, Settle),
    ORRERY_METHOD(BirdFlight, ClaimFollowSpot), ORRERY_METHOD(BirdFlight, PickType), ORRERY_METHOD(BirdFlight, Randomize),
    ORRERY_METHOD(BirdFlight, CacheReferences), ORRERY_METHOD(BirdFlight, UpdateFlight),
    ORRERY_METHOD(BirdFlight, GetTargetPosition), ORRERY_METHOD(BirdFlight, ComputeSpeed),
    ORRERY_METHOD(BirdFlight, UpdateAnimator), ORRERY_METHOD(BirdFlight, SetState), ORRERY_METHOD(BirdFlight, UpdateSpray),
    ORRERY_METHOD(BirdFlight, ResetTimers), ORRERY_METHOD(BirdFlight, OnDrawGizmos)};

// Perches and perching creatures.
inline constexpr auto kBirdPerchFields = WithContentFields(BirdPerch::ContentFieldDefinitions(), {
    ORRERY_FIELD(BirdPerch, occupant, kRuntime),
    ORRERY_FIELD(BirdPerch, cachedObject, kRuntime),
    ORRERY_FIELD(BirdPerch, cachedTransform, kRuntime)});
// CanHold and CanHoldKind are separate names, not overloads, so a lookup by name alone tells them
// apart. PerchRegistry follows the same pattern with FindFreePerch and FindFreePerchOfKind.
inline constexpr orrery::MethodDefinition kBirdPerchMethods[] = {ORRERY_CONSTRUCTOR(BirdPerch, Construct),
    ORRERY_METHOD(BirdPerch, Awake), ORRERY_METHOD(BirdPerch, GetPosition), ORRERY_METHOD(BirdPerch, GetBounds),
    ORRERY_METHOD(BirdPerch, IsOccupied), ORRERY_METHOD(BirdPerch, Release), ORRERY_METHOD(BirdPerch, CanHold),
    ORRERY_METHOD(BirdPerch, CanHoldKind)};
// flyingCount exists once for the class, while lastFlyingCount in the next table belongs to the
// registry object. A new registry object therefore starts with its own lastFlyingCount but shares
// the existing flyingCount.
inline constexpr orrery::FieldDefinition kPerchRegistryStaticFields[] = {
    ORRERY_STATIC_FIELD(PerchRegistry::Statics, flyingCount, kFieldPublic | orrery::kFieldStatic)};
// birds and perches are not serialised, so a registry never loads with its contents; both have to
// be gathered again in every run.
inline constexpr auto kPerchRegistryFields = WithContentFields(PerchRegistry::ContentFieldDefinitions(), {
    ORRERY_FIELD(PerchRegistry, birds, kRuntime),
    ORRERY_FIELD(PerchRegistry, perches, kRuntime),
    ORRERY_FIELD(PerchRegistry, lastFlyingCount, kRuntime)});
inline constexpr orrery::MethodDefinition kPerchRegistryMethods[] = {
    ORRERY_CONSTRUCTOR(PerchRegistry, Construct), ORRERY_METHOD(PerchRegistry, Register),
    ORRERY_METHOD(PerchRegistry, RegisterBird), ORRERY_METHOD(PerchRegistry, FindFreePerch),
    ORRERY_METHOD(PerchRegistry, FindFreePerchOfKind), ORRERY_METHOD(PerchRegistry, Start),
    ORRERY_METHOD(PerchRegistry, UpdateFlockSound)};
// The flapping, seen and perch state is left out of serialisation, so a saved creature does not
// come back in the middle of a flap or tied to a perch.
inline constexpr auto kPerchingBirdFields = WithContentFields(PerchingBird::ContentFieldDefinitions(), {
    ORRERY_FIELD(PerchingBird, onPerch, kRuntime),
    ORRERY_FIELD(PerchingBird, flapping, kRuntime),
    ORRERY_FIELD(PerchingBird, flapTimer, kRuntime),
    ORRERY_FIELD(PerchingBird, lastPosition, kRuntime),
    ORRERY_FIELD(PerchingBird, cachedObject, kRuntime),
    ORRERY_FIELD(PerchingBird, cachedTransform, kRuntime),
    ORRERY_FIELD(PerchingBird, seen, kRuntime),
    ORRERY_FIELD(PerchingBird, perch, kRuntime),
    ORRERY_FIELD(PerchingBird, perchAnchorLocal, kRuntime)});
// Escape and Return are scheduled by name through kEscapeMethod and kReturnMethod, so their
// entries here must keep the spelling of those texts.
inline constexpr orrery::MethodDefinition kPerchingBirdMethods[] = {
    ORRERY_CONSTRUCTOR(PerchingBird, Construct), ORRERY_METHOD(PerchingBird, Awake), ORRERY_METHOD(PerchingBird, OnEnable),
    ORRERY_METHOD(PerchingBird, OnDisable), ORRERY_METHOD(PerchingBird, Update), ORRERY_METHOD(PerchingBird, SetFacing),
    ORRERY_METHOD(PerchingBird, SetState), ORRERY_METHOD(PerchingBird, Randomize), ORRERY_METHOD(PerchingBird, Settle),
    ORRERY_METHOD(PerchingBird, Startle), ORRERY_METHOD(PerchingBird, Escape), ORRERY_METHOD(PerchingBird, ScheduleReturn),
    ORRERY_METHOD(PerchingBird, Return), ORRERY_METHOD(PerchingBird, OnTriggerEnter2D),
    ORRERY_METHOD(PerchingBird, OnCollisionEnter2D), ORRERY_METHOD(PerchingBird, OnBecameInvisible)};
// Creature groups.
inline constexpr auto kGroupVariantFields = GroupVariant::ContentFieldDefinitions();
// Even this data class needs its constructor, since Construct is what sets the defaults. A variant
// fresh from it has all factors at 0 and changes nothing: a base speed of 2 gives 2 x (0 + 1) = 2.
inline constexpr orrery::MethodDefinition kGroupVariantMethods[] = {ORRERY_CONSTRUCTOR(GroupVariant, Construct)};
// Base values, the chosen variant and the running timers all come from one list, so no timer is
// marked kRuntime here. Whoever copies settings must tell them apart, as CopyValuesFrom does.
inline constexpr auto kGroupMemberSettingsFields = GroupMemberSettings::ContentFieldDefinitions();
// The getters stand beside fields of similar name but return the adjusted value. With landedTime 2
// and a current variant whose landedFactor is -0.5, the field reads 2 and GetLandedTime returns 2
// x (-0.5 + 1) = 1. The private helper Factor has no entry.
inline constexpr orrery::MethodDefinition kGroupMemberSettingsMethods[] = {
    ORRERY_CONSTRUCTOR(GroupMemberSettings, Construct),
    ORRERY_METHOD(GroupMemberSettings, GetSpeed), ORRERY_METHOD(GroupMemberSettings, GetTurnRate),
    ORRERY_METHOD(GroupMemberSettings, GetAnimatorSpeed), ORRERY_METHOD(GroupMemberSettings, GetLandedTime),
    ORRERY_METHOD(GroupMemberSettings, GetRoamInterval), ORRERY_METHOD(GroupMemberSettings, CopyValuesFrom),
    ORRERY_METHOD(GroupMemberSettings, SelectVariant)};
inline constexpr auto kGroupMemberFields = GroupMember::ContentFieldDefinitions();
// The constructor entry names GroupMember's own Construct, which first runs the one of
// ResettableBehaviour and then sets the defaults. Entering the parent's here would leave state,
// target and the references without them.
inline constexpr orrery::MethodDefinition kGroupMemberMethods[] = {ORRERY_CONSTRUCTOR(GroupMember, Construct),
    ORRERY_METHOD(GroupMember, Init), ORRERY_METHOD(GroupMember, ApplyVariant), ORRERY_METHOD(GroupMember, Reset),
    ORRERY_METHOD(GroupMember, Stop), ORRERY_METHOD(GroupMember, ApplyColor), ORRERY_METHOD(GroupMember, ChooseTarget),
    ORRERY_METHOD(GroupMember, SetState), ORRERY_METHOD(GroupMember, Update), ORRERY_METHOD(GroupMember, OnDrawGizmos)};
// The two notification objects are declared after the group's content list and so need their own
// entries. They differ from the methods OnPerchAdded and OnPerchRemoved only in the case of the
// first letter.
inline constexpr auto kCreatureGroupFields = WithContentFields(CreatureGroup::ContentFieldDefinitions(), {
    ORRERY_FIELD(CreatureGroup, onPerchAdded, kRuntime),
    ORRERY_FIELD(CreatureGroup, onPerchRemoved, kRuntime)});
// The private helpers GetReach, IsWithinReach and CreatePool are called from C++ only and have no
// entry, so they cannot be reached by name.
inline constexpr orrery::MethodDefinition kCreatureGroupMethods[] = {
    ORRERY_CONSTRUCTOR(CreatureGroup, Construct), ORRERY_METHOD(CreatureGroup, GetActivity),
    ORRERY_METHOD(CreatureGroup, GetActiveCount), ORRERY_METHOD(CreatureGroup, GetPoolSize),
    ORRERY_METHOD(CreatureGroup, GetRandomPoint), ORRERY_METHOD(CreatureGroup, PickRandomPerch),
    ORRERY_METHOD(CreatureGroup, OnPerchAdded), ORRERY_METHOD(CreatureGroup, OnPerchRemoved),
    ORRERY_METHOD(CreatureGroup, CollectPerches), ORRERY_METHOD(CreatureGroup, OnEnable),
    ORRERY_METHOD(CreatureGroup, OnDisable), ORRERY_METHOD(CreatureGroup, OnDrawGizmos)};

// Fish flocks.
inline constexpr auto kFlockNeighboursFields = FlockNeighbours::ContentFieldDefinitions();
inline constexpr auto kFlockFishFields = FlockFish::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kFlockFishMethods[] = {
    ORRERY_CONSTRUCTOR(FlockFish, Construct), ORRERY_METHOD(FlockFish, SetFlock), ORRERY_METHOD(FlockFish, GatherNeighbours),
    ORRERY_METHOD(FlockFish, Awake), ORRERY_METHOD(FlockFish, Update), ORRERY_METHOD(FlockFish, OnDrawGizmos)};
inline constexpr auto kFlockFields = Flock::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kFlockMethods[] = {
    ORRERY_CONSTRUCTOR(Flock, Construct), ORRERY_METHOD(Flock, SpawnMember), ORRERY_METHOD(Flock, Contains),
    ORRERY_METHOD(Flock, GetCentre), ORRERY_METHOD(Flock, Awake), ORRERY_METHOD(Flock, Update),
    ORRERY_METHOD(Flock, OnDrawGizmos)};

// ViewBounds has neither a field table nor a constructor entry. Its class entry sets methods
// alone, which is why it cannot go through GAME_CREATURES_BEHAVIOUR.
inline constexpr orrery::MethodDefinition kViewBoundsMethods[] = {ORRERY_METHOD(ViewBounds, Contains),
                                                                  ORRERY_METHOD(ViewBounds, IsInHorizontalView)};
// Named without the Lemur prefix, so the behaviour macro, which would look for
// kLemurCoinThrowFields, does not fit; the class entry is written out in full.
inline constexpr auto kCoinThrowFields = LemurCoinThrow::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kCoinThrowMethods[] = {ORRERY_CONSTRUCTOR(LemurCoinThrow, Construct)};
}

// The registered name is the C++ name turned into text, with an empty namespace although the types
// live in Game. Renaming an enum thus changes the name it is looked up by. kEnumValueField
// supplies the single table an enum needs.
#define GAME_CREATURES_ENUM(T)                                                                                       \
    {.namespaceName = "", .name = #T, ORRERY_CLASS(T), .parent = &orrery::ClassOf<orrery::Enum>,                     \
     .typeAttributes = creature_tables::kSerializableValue, .fields = orrery::kEnumValueField<T>}

// Pastes the table names together, so T must be a bare class name, and a missing table stops the
// build. It leaves no room for static fields or attributes: BirdFlight and PerchRegistry, which
// have statics, and the asset types with a menu attribute are spelled out below.
#define GAME_CREATURES_BEHAVIOUR(T, Parent)                                                                          \
    {.namespaceName = "", .name = #T, ORRERY_CLASS(T), .parent = &orrery::ClassOf<Parent>,                           \
     .fields = creature_tables::k##T##Fields, .methods = creature_tables::k##T##Methods}

// Expands to entries separated by commas, without a closing comma or outer braces, so the user
// places it inside an initialiser list. It names creature_tables without Game, so it has to be
// expanded where that namespace is visible. Keep // comments out of the body: the lines are joined
// before comments are removed, and one would swallow every entry after it.
#define GAME_CREATURES_CLASSES                                                                                       \
    GAME_CREATURES_BEHAVIOUR(FlockMember, FenraEngine::ScriptBehaviour),                                             \
        {.namespaceName = "", .name = "LemurCoinThrow", ORRERY_CLASS(LemurCoinThrow),                                \
         .parent = &orrery::ClassOf<Singleton<LemurCoinThrow>>, .fields = creature_tables::kCoinThrowFields,            \
         .methods = creature_tables::kCoinThrowMethods},                                                                \
        {.namespaceName = "", .name = "BirdPaletteEntry", ORRERY_CLASS(BirdPaletteEntry),                            \
         .parent = &orrery::ClassOf<orrery::ValueType>, .typeAttributes = creature_tables::kSerializableValue,       \
         .fields = creature_tables::kBirdPaletteEntryFields},                                                        \
        {.namespaceName = "", .name = "BirdPalette", ORRERY_CLASS(BirdPalette),                                      \
         .parent = &orrery::ClassOf<FenraEngine::ScriptableObject>, .fields = creature_tables::kBirdPaletteFields,      \
         .methods = creature_tables::kBirdPaletteMethods, .attributes = creature_tables::kBirdPaletteAttributes},     \
        {.namespaceName = "", .name = "MeshPaletteEntry", ORRERY_CLASS(MeshPaletteEntry),                            \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = creature_tables::kSerializableClass,          \
         .fields = creature_tables::kMeshPaletteEntryFields,                                                         \
         .methods = creature_tables::kMeshPaletteEntryMethods},                                                      \
        {.namespaceName = "", .name = "PaletteKeyAttribute", ORRERY_CLASS(PaletteKeyAttribute),                      \
         .parent = &orrery::ClassOf<FenraEngine::PropertyAttribute>},                                                \
        GAME_CREATURES_BEHAVIOUR(MeshPalette, FenraEngine::ScriptBehaviour),                                         \
        {.namespaceName = "", .name = "BirdType", ORRERY_CLASS(BirdType),                                            \
         .parent = &orrery::ClassOf<FenraEngine::ScriptableObject>, .fields = creature_tables::kBirdTypeFields,         \
         .methods = creature_tables::kBirdTypeMethods, .attributes = creature_tables::kBirdTypeAttributes},           \
        GAME_CREATURES_ENUM(BirdState), GAME_CREATURES_ENUM(BirdWakeMode),                                           \
        {.namespaceName = "", .name = "BirdSpray", ORRERY_CLASS(BirdSpray), .parent = &orrery::ClassOf<orrery::ValueType>, \
         .typeAttributes = creature_tables::kSerializableValue, .fields = creature_tables::kBirdSprayFields},         \
        {.namespaceName = "", .name = "BirdFlight", ORRERY_CLASS(BirdFlight),                                        \
         .parent = &orrery::ClassOf<ResettableBehaviour>, .fields = creature_tables::kBirdFlightFields,             \
         .methods = creature_tables::kBirdFlightMethods, .staticSize = sizeof(BirdFlight::Statics),                 \
         .staticFields = creature_tables::kBirdFlightStaticFields},                                                  \
        GAME_CREATURES_BEHAVIOUR(BirdPerch, FenraEngine::ScriptBehaviour),                                           \
        {.namespaceName = "", .name = "PerchRegistry", ORRERY_CLASS(PerchRegistry),                                  \
         .parent = &orrery::ClassOf<Singleton<PerchRegistry>>, .fields = creature_tables::kPerchRegistryFields,     \
         .methods = creature_tables::kPerchRegistryMethods, .staticSize = sizeof(PerchRegistry::Statics),           \
         .staticFields = creature_tables::kPerchRegistryStaticFields},                                               \
        GAME_CREATURES_ENUM(PerchingState), GAME_CREATURES_BEHAVIOUR(PerchingBird, ResettableBehaviour),             \
        {.namespaceName = "", .name = "ViewBounds", ORRERY_CLASS(ViewBounds), .parent = &orrery::ClassOf<orrery::Object>, \
         .methods = creature_tables::kViewBoundsMethods},                                                            \
        {.namespaceName = "", .name = "GroupVariant", ORRERY_CLASS(GroupVariant), .parent = &orrery::ClassOf<orrery::Object>, \
         .typeAttributes = creature_tables::kSerializableClass, .fields = creature_tables::kGroupVariantFields,       \
         .methods = creature_tables::kGroupVariantMethods},                                                           \
        {.namespaceName = "", .name = "GroupMemberSettings", ORRERY_CLASS(GroupMemberSettings),                      \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = creature_tables::kSerializableClass,          \
         .fields = creature_tables::kGroupMemberSettingsFields, .methods = creature_tables::kGroupMemberSettingsMethods}, \
        GAME_CREATURES_ENUM(GroupMemberState), GAME_CREATURES_BEHAVIOUR(GroupMember, ResettableBehaviour),           \
        GAME_CREATURES_BEHAVIOUR(CreatureGroup, ResettableBehaviour),                                                \
        {.namespaceName = "", .name = "FlockNeighbours", ORRERY_CLASS(FlockNeighbours),                              \
         .parent = &orrery::ClassOf<orrery::ValueType>, .typeAttributes = creature_tables::kSerializableValue,       \
         .fields = creature_tables::kFlockNeighboursFields},                                                         \
        GAME_CREATURES_BEHAVIOUR(FlockFish, FenraEngine::ScriptBehaviour), GAME_CREATURES_BEHAVIOUR(Flock, ResettableBehaviour)
