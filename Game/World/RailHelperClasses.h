/*
 * Builds compile-time descriptions of seven script classes for the Orrery runtime. For a class
 * with data, a field table starts from the class's own ContentFieldDefinitions list and, where
 * needed, is widened with members declared outside that list; a method table names the functions
 * being registered. The macros at the end join these tables into one initializer per class, each
 * with ScriptBehaviour as parent. The tables refer to members by name, so renaming or removing a
 * member in a class header has to be matched here.
 */
#pragma once

// Registration tables of the line helpers (rail crawler, perch line, trailing
// line) and the small movers, listed by the game assembly.

#include "Game/World/PerchLine.h"
#include "Game/World/RailLine.h"
#include "Game/World/SmallMovers.h"
#include "Platform/Orrery/Registration.h"

namespace Game::rail_helper_tables
{
using orrery::kFieldPrivate;
using orrery::kFieldPublic;
using orrery::kFieldStatic;
// For members that are public yet kept out of serialization, such as surfaceNormal, which
// RailLine::Start works out again from the transform.
inline constexpr uint32_t kRuntime = kFieldPublic | orrery::kFieldNotSerialized;

// The content list already holds speed, size and the other tunable members, so only the two
// vectors declared outside that list are added by hand. A new entry in GAME_RAIL_LINE_FIELDS needs
// no change here, but a new plain member does if it is to be registered.
inline constexpr auto kRailLineFields = WithContentFields(RailLine::ContentFieldDefinitions(), {
    ORRERY_FIELD(RailLine, surfaceNormal, kRuntime),
    ORRERY_FIELD(RailLine, moveDirection, kRuntime)});
// Crawl has no entry because Update reaches it through a direct C++ call.
inline constexpr orrery::MethodDefinition kRailLineMethods[] = {
    ORRERY_CONSTRUCTOR(RailLine, Construct), ORRERY_METHOD(RailLine, DrawCollider), ORRERY_METHOD(RailLine, Start),
    ORRERY_METHOD(RailLine, Update)};

// Used as it comes, with no extra instance members; the class's other registered data is static
// and has its own table below.
inline constexpr auto kPerchLineFields = PerchLine::ContentFieldDefinitions();
// Static data lives in the nested Statics struct, so these entries name that struct as owner
// instead of PerchLine. The class entry must also pass the struct's size, as it does in the class
// list below.
inline constexpr orrery::FieldDefinition kPerchLineStaticFields[] = {
    ORRERY_STATIC_FIELD(PerchLine::Statics, swaySet, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(PerchLine::Statics, slowWavelength, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(PerchLine::Statics, slowSwayX, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(PerchLine::Statics, slowSwayY, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(PerchLine::Statics, slowTimeFactor, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(PerchLine::Statics, fastWavelength, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(PerchLine::Statics, fastSwayX, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(PerchLine::Statics, fastSwayY, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(PerchLine::Statics, fastTimeFactor, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(PerchLine::Statics, bumpRange, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(PerchLine::Statics, bumpAmount, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(PerchLine::Statics, bumpOffset, kFieldPrivate | kFieldStatic)};
// Besides the constructor, Start and Update, this registers the line queries, so they can be found
// through the class description as well.
inline constexpr orrery::MethodDefinition kPerchLineMethods[] = {
    ORRERY_CONSTRUCTOR(PerchLine, Construct),  ORRERY_METHOD(PerchLine, Build),  ORRERY_METHOD(PerchLine, FindClosestT),
    ORRERY_METHOD(PerchLine, GetDirectionAt), ORRERY_METHOD(PerchLine, GetPointAt), ORRERY_METHOD(PerchLine, Start),
    ORRERY_METHOD(PerchLine, Update)};

// All three additions carry kRuntime, so the line's working state is registered without being
// serialized.
inline constexpr auto kTrailingLineFields = WithContentFields(TrailingLine::ContentFieldDefinitions(), {
    ORRERY_FIELD(TrailingLine, points, kRuntime),
    ORRERY_FIELD(TrailingLine, lastPosition, kRuntime),
    ORRERY_FIELD(TrailingLine, lag, kRuntime)});
inline constexpr orrery::MethodDefinition kTrailingLineMethods[] = {
    ORRERY_CONSTRUCTOR(TrailingLine, Construct), ORRERY_METHOD(TrailingLine, Start), ORRERY_METHOD(TrailingLine, Update)};

// startPosition is the one member outside the content list, and it is registered as unserialized
// state.
inline constexpr auto kBobbingMoverFields = WithContentFields(BobbingMover::ContentFieldDefinitions(), {
    ORRERY_FIELD(BobbingMover, startPosition, kRuntime)});
inline constexpr orrery::MethodDefinition kBobbingMoverMethods[] = {
    ORRERY_CONSTRUCTOR(BobbingMover, Construct), ORRERY_METHOD(BobbingMover, Start), ORRERY_METHOD(BobbingMover, Update)};

// cachedTransform is flagged private only; unlike the extra members in the other tables, it does
// not carry the not-serialized flag.
inline constexpr auto kRotationLockFields = WithContentFields(RotationLock::ContentFieldDefinitions(), {
    ORRERY_FIELD(RotationLock, cachedTransform, kFieldPrivate)});
inline constexpr orrery::MethodDefinition kRotationLockMethods[] = {ORRERY_CONSTRUCTOR(RotationLock, Construct),
                                                                    ORRERY_METHOD(RotationLock, Awake),
                                                                    ORRERY_METHOD(RotationLock, LateUpdate)};

// No members are added, so a change to the class's content list is enough to change this table.
inline constexpr auto kScaleKeeperFields = ScaleKeeper::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kScaleKeeperMethods[] = {ORRERY_CONSTRUCTOR(ScaleKeeper, Construct),
                                                                   ORRERY_METHOD(ScaleKeeper, Apply),
                                                                   ORRERY_METHOD(ScaleKeeper, LateUpdate)};

// Start is the only entry, and no constructor or field table goes with it.
inline constexpr orrery::MethodDefinition kEmptyBehaviourMethods[] = {ORRERY_METHOD(EmptyBehaviour, Start)};
}

// Expands to one braced class entry without a trailing comma, so the list macro supplies the
// separators. #T turns the type's name into the registered name: passing RailLine registers
// "RailLine", so renaming the C++ class also changes the name it is registered under. The variadic
// part takes the remaining designated initializers, which C++ requires in the order the members
// are declared.
#define GAME_RAIL_HELPER_BEHAVIOUR(T, ...)                                                                            \
    {                                                                                                                \
        .namespaceName = "", .name = #T, ORRERY_CLASS(T), .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, \
        __VA_ARGS__                                                                                                  \
    }

// A comma-separated run of entries meant to sit inside an initializer list. The class names and
// rail_helper_tables are not qualified with Game, so it must be expanded where both resolve, for
// example inside namespace Game. PerchLine alone supplies staticSize and staticFields;
// EmptyBehaviour leaves out fields.
#define GAME_RAIL_HELPER_CLASSES                                                                                      \
    GAME_RAIL_HELPER_BEHAVIOUR(RailLine, .fields = rail_helper_tables::kRailLineFields,                              \
                               .methods = rail_helper_tables::kRailLineMethods),                                     \
        GAME_RAIL_HELPER_BEHAVIOUR(PerchLine, .fields = rail_helper_tables::kPerchLineFields,                        \
                                   .methods = rail_helper_tables::kPerchLineMethods,                                 \
                                   .staticSize = sizeof(PerchLine::Statics),                                         \
                                   .staticFields = rail_helper_tables::kPerchLineStaticFields),                      \
        GAME_RAIL_HELPER_BEHAVIOUR(TrailingLine, .fields = rail_helper_tables::kTrailingLineFields,                  \
                                   .methods = rail_helper_tables::kTrailingLineMethods),                             \
        GAME_RAIL_HELPER_BEHAVIOUR(BobbingMover, .fields = rail_helper_tables::kBobbingMoverFields,                  \
                                   .methods = rail_helper_tables::kBobbingMoverMethods),                             \
        GAME_RAIL_HELPER_BEHAVIOUR(RotationLock, .fields = rail_helper_tables::kRotationLockFields,                  \
                                   .methods = rail_helper_tables::kRotationLockMethods),                             \
        GAME_RAIL_HELPER_BEHAVIOUR(ScaleKeeper, .fields = rail_helper_tables::kScaleKeeperFields,                    \
                                   .methods = rail_helper_tables::kScaleKeeperMethods),                              \
        GAME_RAIL_HELPER_BEHAVIOUR(EmptyBehaviour, .methods = rail_helper_tables::kEmptyBehaviourMethods)
