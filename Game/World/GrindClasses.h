/*
 * Describes the grind classes to the runtime as constant data. Small factory functions build
 * attribute objects, attribute arrays point to those factories, method tables attach the arrays,
 * and the macro at the end joins each class's field and method tables into one class entry. The
 * tables hold definitions only, while the behaviour stays in the classes. A member added to or
 * renamed in a class has to be carried over here by hand, unless it belongs to the set that
 * ContentFieldDefinitions() returns.
 */
#pragma once

// Registration tables of the grind rails, their anchors, grind surfaces,
// break pieces and riding items, listed by the generated world's classes.

#include "Game/Util/InspectorActions.h"
#include "Game/Util/InspectorAttributes.h"
#include "Game/World/GrindPoint.h"
#include "Game/World/GrindRail.h"
#include "Game/World/GrindRailAnchor.h"
#include "Game/World/GrindTexts.h"
#include "Game/World/ItemMeshSwitcher.h"
#include "Game/World/RailItem.h"
#include "Game/World/RailPiece.h"
#include "Platform/Orrery/Registration.h"

namespace Game::grind_tables
{
using orrery::kFieldPrivate;
using orrery::kFieldPublic;
using orrery::kFieldStatic;
using namespace grind_texts;
// For state that is worked out while the game runs: registered as public, but flagged so that it
// isn't serialized with the content fields.
inline constexpr uint32_t kRuntime = kFieldPublic | orrery::kFieldNotSerialized;
// Used by the entries of GrindRail and RailItemGroup, two plain objects rather than behaviours;
// without the flag their type would not be marked as serializable.
inline constexpr uint32_t kSerializableClass = orrery::kTypePublic | orrery::kTypeSerializable;

// Makes the attribute object when called. Construct is what hands over the action's text, the kind
// of its argument and the argument's name, so it has to run before the attribute is returned.
inline orrery::Object* ChangeRailIdAction()
{
    auto* attribute = orrery::New<InspectorActionAttribute>();
    attribute->Construct(orrery::String::New(kChangeRailIdAction), kArgInt, orrery::String::New(kRailIdArgument));
    return attribute;
}
// Pairs the attribute's class getter with its factory. Both are function addresses, which are
// constants, so the table needs no managed object while it is being initialised; the object comes
// into being when the factory is called. It stands above the method tables because their
// initialisers use it.
inline constexpr orrery::AttributeDefinition kChangeRailId[] = {
    {&orrery::ClassOf<InspectorActionAttribute>, &ChangeRailIdAction}};

// Same pattern as ChangeRailIdAction, but a context menu entry takes just its text and no
// argument.
inline orrery::Object* BreakAllRailsMenu()
{
    auto* attribute = orrery::New<FenraEngine::ContextMenu>();
    attribute->Construct(orrery::String::New(kBreakAllRailsAction));
    return attribute;
}
inline constexpr orrery::AttributeDefinition kBreakAllRailsMenu[] = {
    {&orrery::ClassOf<FenraEngine::ContextMenu>, &BreakAllRailsMenu}};

// No flags are passed here, so both fields get the default of ORRERY_FIELD, unlike the tables
// below that state kRuntime or kFieldPrivate.
inline constexpr orrery::FieldDefinition kLinePositionCacheFields[] = {ORRERY_FIELD(LinePositionCache, lineRenderer),
                                                                       ORRERY_FIELD(LinePositionCache, positions)};
inline constexpr orrery::MethodDefinition kLinePositionCacheMethods[] = {ORRERY_METHOD(LinePositionCache, Refresh)};

// Joins two sources: the content fields, which the class defines through its own field list, and
// the runtime fields spelled out here. A new content field therefore arrives through
// ContentFieldDefinitions(), while a new runtime field needs its own line with its flags. Listing
// a content field here as well would define it twice.
inline constexpr auto kGrindRailFields = WithContentFields(GrindRail::ContentFieldDefinitions(), {
    ORRERY_FIELD(GrindRail, index, kRuntime),
    ORRERY_FIELD(GrindRail, endOffset, kRuntime),
    ORRERY_FIELD(GrindRail, currentWeight, kRuntime),
    ORRERY_FIELD(GrindRail, windPhase, kRuntime),
    ORRERY_FIELD(GrindRail, items, kRuntime),
    ORRERY_FIELD(GrindRail, rideTime, kRuntime),
    ORRERY_FIELD(GrindRail, lineRenderer, kRuntime),
    ORRERY_FIELD(GrindRail, lineCache, kRuntime),
    ORRERY_FIELD(GrindRail, edgeCollider, kRuntime),
    ORRERY_FIELD(GrindRail, grindPoint, kRuntime),
    ORRERY_FIELD(GrindRail, anchor, kRuntime),
    ORRERY_FIELD(GrindRail, lineTransform, kRuntime),
    ORRERY_FIELD(GrindRail, positions, kRuntime),
    ORRERY_FIELD(GrindRail, colliderPoints, kRuntime),
    ORRERY_FIELD(GrindRail, active, kRuntime),
    ORRERY_FIELD(GrindRail, broken, kRuntime),
    ORRERY_FIELD(GrindRail, startPiece, kRuntime),
    ORRERY_FIELD(GrindRail, endPiece, kRuntime),
    ORRERY_FIELD(GrindRail, startOffset, kRuntime),
    ORRERY_FIELD(GrindRail, startHeight, kRuntime),
    ORRERY_FIELD(GrindRail, built, kRuntime),
    ORRERY_FIELD(GrindRail, wasRidden, kRuntime),
    ORRERY_FIELD(GrindRail, creakPlayed, kRuntime),
    ORRERY_FIELD(GrindRail, cachedStart, kRuntime),
    ORRERY_FIELD(GrindRail, cachedControl, kRuntime),
    ORRERY_FIELD(GrindRail, cachedEnd, kRuntime),
    ORRERY_FIELD(GrindRail, colliderRefreshed, kRuntime),
    ORRERY_FIELD(GrindRail, colliderDirty, kRuntime),
    ORRERY_FIELD(GrindRail, createdObjects, kRuntime)});
// Static fields are members of the nested Statics struct, not of the class, so the macro names
// GrindRail::Statics. The class entry must give the size of the same struct as staticSize, or the
// storage would not match this table.
inline constexpr orrery::FieldDefinition kGrindRailStaticFields[] = {
    ORRERY_STATIC_FIELD(GrindRail::Statics, activeRails, kFieldPrivate | kFieldStatic)};
// Each macro takes the class and the member by name, so renaming a method in GrindRail means
// changing its entry here too. The constructor has a macro of its own, which is given the
// Construct method.
inline constexpr orrery::MethodDefinition kGrindRailMethods[] = {
    ORRERY_CONSTRUCTOR(GrindRail, Construct),     ORRERY_METHOD(GrindRail, BuildLine),
    ORRERY_METHOD(GrindRail, SetActive),          ORRERY_METHOD(GrindRail, Tick),
    ORRERY_METHOD(GrindRail, UpdatePoints),       ORRERY_METHOD(GrindRail, UpdateRiders),
    ORRERY_METHOD(GrindRail, UpdateCollider),     ORRERY_METHOD(GrindRail, GetStartPoint),
    ORRERY_METHOD(GrindRail, GetEndPoint),        ORRERY_METHOD(GrindRail, GetControlPoint),
    ORRERY_METHOD(GrindRail, GetWindOffset),      ORRERY_METHOD(GrindRail, GetLength),
    ORRERY_METHOD(GrindRail, HasNextRail),        ORRERY_METHOD(GrindRail, HasPreviousRail),
    ORRERY_METHOD(GrindRail, GetHeightAt),        ORRERY_METHOD(GrindRail, RefreshCollidersNear),
    ORRERY_METHOD(GrindRail, EvaluateCurve),      ORRERY_METHOD(GrindRail, GetCurvePoint),
    ORRERY_METHOD(GrindRail, SpawnItemsAlong),    ORRERY_METHOD(GrindRail, Break),
    ORRERY_METHOD(GrindRail, HideLine),           ORRERY_METHOD(GrindRail, AddItem)};

// Mixes two kinds of flags: fields marked kRuntime are registered as public and not serialized,
// those marked kFieldPrivate as private. The flag sets what the runtime is told and doesn't change
// the access the C++ class declares.
inline constexpr auto kGrindRailAnchorFields = WithContentFields(GrindRailAnchor::ContentFieldDefinitions(), {
    ORRERY_FIELD(GrindRailAnchor, railLength, kRuntime),
    ORRERY_FIELD(GrindRailAnchor, previousPosition, kRuntime),
    ORRERY_FIELD(GrindRailAnchor, position, kRuntime),
    ORRERY_FIELD(GrindRailAnchor, hasNextRail, kRuntime),
    ORRERY_FIELD(GrindRailAnchor, hasPreviousRail, kRuntime),
    ORRERY_FIELD(GrindRailAnchor, ownTransform, kFieldPrivate),
    ORRERY_FIELD(GrindRailAnchor, previousAnchor, kRuntime),
    ORRERY_FIELD(GrindRailAnchor, initialized, kFieldPrivate),
    ORRERY_FIELD(GrindRailAnchor, hideTarget, kFieldPrivate),
    ORRERY_FIELD(GrindRailAnchor, cameraController, kFieldPrivate),
    ORRERY_FIELD(GrindRailAnchor, cameraTransform, kFieldPrivate),
    ORRERY_FIELD(GrindRailAnchor, registryIndex, kRuntime),
    ORRERY_FIELD(GrindRailAnchor, originalIdSaved, kFieldPrivate),
    ORRERY_FIELD(GrindRailAnchor, originalRailId, kFieldPrivate)});
inline constexpr orrery::FieldDefinition kGrindRailAnchorStaticFields[] = {
    ORRERY_STATIC_FIELD(GrindRailAnchor::Statics, registry, kFieldPrivate | kFieldStatic)};
// Two methods carry attributes, SetRailId and BreakAllRails. They are attached in different ways,
// but both end up as a method definition with an attribute array.
inline constexpr orrery::MethodDefinition kGrindRailAnchorMethods[] = {
    ORRERY_CONSTRUCTOR(GrindRailAnchor, Construct),  ORRERY_METHOD(GrindRailAnchor, Init),
    ORRERY_METHOD(GrindRailAnchor, SaveOriginalRailId),
    [] {
        // A definition can't be changed inside a braced list, so a lambda makes a local copy, sets
        // its attributes and returns it; the () after the body calls it on the spot. As the table
        // is constexpr, all of this has to work at compile time.
        orrery::MethodDefinition method = ORRERY_METHOD(GrindRailAnchor, SetRailId);
        method.attributes = kChangeRailId;
        return method;
    }(),
    ORRERY_METHOD(GrindRailAnchor, Register),        ORRERY_METHOD(GrindRailAnchor, Unregister),
    ORRERY_METHOD(GrindRailAnchor, Connect),         ORRERY_METHOD(GrindRailAnchor, PlaceOriginItems),
    ORRERY_METHOD(GrindRailAnchor, AddItem),
    WithAttributes(ORRERY_METHOD(GrindRailAnchor, BreakAllRails), kBreakAllRailsMenu),
    ORRERY_METHOD(GrindRailAnchor, BreakRoutine),    ORRERY_METHOD(GrindRailAnchor, Awake),
    ORRERY_METHOD(GrindRailAnchor, Start),           ORRERY_METHOD(GrindRailAnchor, OnEnable),
    ORRERY_METHOD(GrindRailAnchor, OnDisable),       ORRERY_METHOD(GrindRailAnchor, Update)};

// Covers the members GrindPoint declares after its content field list, in the same order.
// cachedObject, cachedTransform and mesh are registered as private although the C++ class declares
// them public; Awake fills them.
inline constexpr auto kGrindPointFields = WithContentFields(GrindPoint::ContentFieldDefinitions(), {
    ORRERY_FIELD(GrindPoint, startPoint, kRuntime),
    ORRERY_FIELD(GrindPoint, endPoint, kRuntime),
    ORRERY_FIELD(GrindPoint, length, kRuntime),
    ORRERY_FIELD(GrindPoint, root, kRuntime),
    ORRERY_FIELD(GrindPoint, merged, kRuntime),
    ORRERY_FIELD(GrindPoint, inContact, kRuntime),
    ORRERY_FIELD(GrindPoint, scored, kRuntime),
    ORRERY_FIELD(GrindPoint, nextScoreX, kRuntime),
    ORRERY_FIELD(GrindPoint, enabledOnce, kRuntime),
    ORRERY_FIELD(GrindPoint, wasAbove, kRuntime),
    ORRERY_FIELD(GrindPoint, cachedObject, kFieldPrivate),
    ORRERY_FIELD(GrindPoint, rail, kRuntime),
    ORRERY_FIELD(GrindPoint, cachedTransform, kFieldPrivate),
    ORRERY_FIELD(GrindPoint, mesh, kFieldPrivate)});
// GrindPoint::Registry() creates this list on first use, so the field may be null until then.
inline constexpr orrery::FieldDefinition kGrindPointStaticFields[] = {
    ORRERY_STATIC_FIELD(GrindPoint::Statics, registry, kFieldPrivate | kFieldStatic)};
// MergeWithNeighbours and UpdateExtents have no entry: they are private helpers that OnEnable
// calls directly in C++. Methods from Awake to OnDrawGizmos are named here instead, which lets the
// runtime find them by name.
inline constexpr orrery::MethodDefinition kGrindPointMethods[] = {
    ORRERY_CONSTRUCTOR(GrindPoint, Construct), ORRERY_METHOD(GrindPoint, GetTarget),
    ORRERY_METHOD(GrindPoint, GetPosition),    ORRERY_METHOD(GrindPoint, Enter),
    ORRERY_METHOD(GrindPoint, Reset),          ORRERY_METHOD(GrindPoint, Awake),
    ORRERY_METHOD(GrindPoint, OnEnable),       ORRERY_METHOD(GrindPoint, OnDisable),
    ORRERY_METHOD(GrindPoint, OnDestroy),      ORRERY_METHOD(GrindPoint, Update),
    ORRERY_METHOD(GrindPoint, OnDrawGizmos)};

// There is no content part here: all of these fields are runtime state, so nothing listed for a
// RailPiece is serialized.
inline constexpr orrery::FieldDefinition kRailPieceFields[] = {
    ORRERY_FIELD(RailPiece, lineRenderer, kRuntime),  ORRERY_FIELD(RailPiece, lineCache, kRuntime),
    ORRERY_FIELD(RailPiece, endSide, kRuntime),       ORRERY_FIELD(RailPiece, startPoints, kRuntime),
    ORRERY_FIELD(RailPiece, currentPoints, kRuntime), ORRERY_FIELD(RailPiece, targetPoints, kRuntime),
    ORRERY_FIELD(RailPiece, pivot, kRuntime),         ORRERY_FIELD(RailPiece, rail, kRuntime),
    ORRERY_FIELD(RailPiece, rendererCreated, kRuntime)};
// Has no constructor entry, unlike the tables of GrindRail, GrindPoint and RailItem.
inline constexpr orrery::MethodDefinition kRailPieceMethods[] = {
    ORRERY_METHOD(RailPiece, Init),         ORRERY_METHOD(RailPiece, Animate),     ORRERY_METHOD(RailPiece, Reset),
    ORRERY_METHOD(RailPiece, RotateAround), ORRERY_METHOD(RailPiece, OnDrawGizmos)};

// The four runtime fields extend the content fields in the same way as for GrindRail.
inline constexpr auto kRailItemFields = WithContentFields(RailItem::ContentFieldDefinitions(), {
    ORRERY_FIELD(RailItem, lineRenderer, kRuntime),
    ORRERY_FIELD(RailItem, lineCache, kRuntime),
    ORRERY_FIELD(RailItem, segment, kRuntime),
    ORRERY_FIELD(RailItem, fraction, kRuntime)});
inline constexpr orrery::MethodDefinition kRailItemMethods[] = {
    ORRERY_CONSTRUCTOR(RailItem, Construct), ORRERY_METHOD(RailItem, SetAttached), ORRERY_METHOD(RailItem, FindSegment),
    ORRERY_METHOD(RailItem, FollowRail),     ORRERY_METHOD(RailItem, GetPosition), ORRERY_METHOD(RailItem, Detach)};

// Content fields alone, so the result of ContentFieldDefinitions() is used as it is. A runtime
// field added later would call for WithContentFields.
inline constexpr auto kRailItemGroupFields = RailItemGroup::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kRailItemGroupMethods[] = {ORRERY_CONSTRUCTOR(RailItemGroup, Construct)};

// Also content fields alone; Reset is listed beside the constructor so that it can be reached
// through the class entry.
inline constexpr auto kItemMeshSwitcherFields = ItemMeshSwitcher::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kItemMeshSwitcherMethods[] = {ORRERY_CONSTRUCTOR(ItemMeshSwitcher, Construct),
                                                                        ORRERY_METHOD(ItemMeshSwitcher, Reset)};
}

// Expands to class entries separated by commas, with none after the last, so the list that uses it
// adds its own comma before a further entry. Names such as GrindRail and grind_tables are written
// without Game::, so it has to be expanded where that namespace is in scope. C++ wants designated
// initialisers in the order the struct declares them, so a new entry should keep the order used
// here. Classes with a Statics struct need both staticSize and staticFields. Every line but the
// last must end in a backslash.
#define GAME_WORLD_GRIND_CLASSES                                                                                     \
    {.namespaceName = "", .name = "LinePositionCache", ORRERY_CLASS(LinePositionCache),                              \
     .parent = &orrery::ClassOf<orrery::Object>, .fields = grind_tables::kLinePositionCacheFields,                   \
     .methods = grind_tables::kLinePositionCacheMethods},                                                            \
        {.namespaceName = "", .name = "GrindRail", ORRERY_CLASS(GrindRail), .parent = &orrery::ClassOf<orrery::Object>, \
         .typeAttributes = grind_tables::kSerializableClass, .fields = grind_tables::kGrindRailFields,               \
         .methods = grind_tables::kGrindRailMethods, .staticSize = sizeof(GrindRail::Statics),                       \
         .staticFields = grind_tables::kGrindRailStaticFields},                                                       \
        {.namespaceName = "", .name = "GrindRailAnchor", ORRERY_CLASS(GrindRailAnchor),                              \
         .parent = &orrery::ClassOf<ResettableBehaviour>, .fields = grind_tables::kGrindRailAnchorFields,            \
         .methods = grind_tables::kGrindRailAnchorMethods, .staticSize = sizeof(GrindRailAnchor::Statics),           \
         .staticFields = grind_tables::kGrindRailAnchorStaticFields},                                                 \
        {.namespaceName = "", .name = "GrindPoint", ORRERY_CLASS(GrindPoint),                                        \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = grind_tables::kGrindPointFields,       \
         .methods = grind_tables::kGrindPointMethods, .staticSize = sizeof(GrindPoint::Statics),                     \
         .staticFields = grind_tables::kGrindPointStaticFields},                                                      \
        {.namespaceName = "", .name = "RailPiece", ORRERY_CLASS(RailPiece),                                          \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = grind_tables::kRailPieceFields,        \
         .methods = grind_tables::kRailPieceMethods},                                                                \
        {.namespaceName = "", .name = "RailItemGroup", ORRERY_CLASS(RailItemGroup),                                  \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = grind_tables::kSerializableClass,             \
         .fields = grind_tables::kRailItemGroupFields, .methods = grind_tables::kRailItemGroupMethods},               \
        {.namespaceName = "", .name = "ItemMeshSwitcher", ORRERY_CLASS(ItemMeshSwitcher),                            \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = grind_tables::kItemMeshSwitcherFields, \
         .methods = grind_tables::kItemMeshSwitcherMethods},                                                         \
    {                                                                                                                \
        .namespaceName = "", .name = "RailItem", ORRERY_CLASS(RailItem),                                             \
        .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = grind_tables::kRailItemFields,           \
        .methods = grind_tables::kRailItemMethods                                                                    \
    }
