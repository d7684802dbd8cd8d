/*
 * Describes the small UI components to the class registry as constant tables. Each component with
 * members has a field table, taken from the class itself, and a hand-written method table;
 * GAME_UI_COMPONENT_CLASSES then joins these with the class's name and parent into a list of class
 * definitions. A new component needs its tables here and an entry in the macro, since the tables
 * alone register nothing.
 */
#pragma once

// Registration tables of the small UI components.

#include "Game/UI/OnScreenLog.h"
#include "Game/UI/SmallComponents.h"
#include "Platform/Orrery/Registration.h"

namespace Game::component_tables
{
// The field table comes from the class's own ContentFieldDefinitions, so a change to its fields
// needs no edit here. Being inline, each table is a single object in the program, however many
// sources include this header.
inline constexpr auto kOnScreenLogFields = OnScreenLog::ContentFieldDefinitions();
// Methods are listed by hand, the constructor entry naming Construct first; a method added to the
// class stays out of this table until it is named here.
inline constexpr orrery::MethodDefinition kOnScreenLogMethods[] = {
    ORRERY_CONSTRUCTOR(OnScreenLog, Construct), ORRERY_METHOD(OnScreenLog, Awake), ORRERY_METHOD(OnScreenLog, Append)};
inline constexpr auto kColorSetterFields = WidgetColorSetter::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kColorSetterMethods[] = {
    ORRERY_CONSTRUCTOR(WidgetColorSetter, Construct), ORRERY_METHOD(WidgetColorSetter, Start),
    ORRERY_METHOD(WidgetColorSetter, Apply)};
inline constexpr auto kSizeSetterFields = WidgetSizeSetter::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kSizeSetterMethods[] = {
    ORRERY_CONSTRUCTOR(WidgetSizeSetter, Construct), ORRERY_METHOD(WidgetSizeSetter, Start),
    ORRERY_METHOD(WidgetSizeSetter, Apply)};
inline constexpr auto kVectorFillFields = VectorFillBenchmark::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kVectorFillMethods[] = {
    ORRERY_CONSTRUCTOR(VectorFillBenchmark, Construct), ORRERY_METHOD(VectorFillBenchmark, Start),
    ORRERY_METHOD(VectorFillBenchmark, Update)};
// This component lists no Start or Update: beside its constructor entry it registers just
// GetRange, which other code has to call.
inline constexpr auto kRampedCountFields = DistanceRampedCount::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kRampedCountMethods[] = {ORRERY_CONSTRUCTOR(DistanceRampedCount, Construct),
                                                                   ORRERY_METHOD(DistanceRampedCount, GetRange)};
// OnEnable and OnDisable are registered as a pair along with Check; keep all three names in step
// with the class.
inline constexpr auto kDeactivatorFields = OffscreenDeactivator::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kDeactivatorMethods[] = {
    ORRERY_CONSTRUCTOR(OffscreenDeactivator, Construct), ORRERY_METHOD(OffscreenDeactivator, OnEnable),
    ORRERY_METHOD(OffscreenDeactivator, OnDisable), ORRERY_METHOD(OffscreenDeactivator, Check)};
}

// Expands to comma-separated initialisers without a trailing comma, meant to stand inside a larger
// list. The names are resolved where the macro is expanded, so component_tables must be visible
// there, as it is inside namespace Game. The parent is given as the address of a ClassOf function,
// not as the result of a call, which leaves the parent class to be looked up later. The designated
// members must keep the order in which the definition type declares them. PropertyMarkerAttributeE
// gives no fields or methods, so those members take their defaults.
#define GAME_UI_COMPONENT_CLASSES                                                                                    \
    {.namespaceName = "", .name = "OnScreenLog", ORRERY_CLASS(OnScreenLog), .parent = &orrery::ClassOf<Singleton<OnScreenLog>>, \
     .fields = component_tables::kOnScreenLogFields, .methods = component_tables::kOnScreenLogMethods},             \
    {.namespaceName = "", .name = "WidgetColorSetter", ORRERY_CLASS(WidgetColorSetter),                              \
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = component_tables::kColorSetterFields,       \
     .methods = component_tables::kColorSetterMethods},                                                              \
        {.namespaceName = "", .name = "WidgetSizeSetter", ORRERY_CLASS(WidgetSizeSetter),                            \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = component_tables::kSizeSetterFields,    \
         .methods = component_tables::kSizeSetterMethods},                                                           \
        {.namespaceName = "", .name = "VectorFillBenchmark", ORRERY_CLASS(VectorFillBenchmark),                      \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = component_tables::kVectorFillFields,    \
         .methods = component_tables::kVectorFillMethods},                                                           \
        {.namespaceName = "", .name = "DistanceRampedCount", ORRERY_CLASS(DistanceRampedCount),                      \
         .parent = &orrery::ClassOf<Singleton<DistanceRampedCount>>, .fields = component_tables::kRampedCountFields, \
         .methods = component_tables::kRampedCountMethods},                                                          \
        {.namespaceName = "", .name = "OffscreenDeactivator", ORRERY_CLASS(OffscreenDeactivator),                    \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = component_tables::kDeactivatorFields,   \
         .methods = component_tables::kDeactivatorMethods},                                                          \
    {                                                                                                                \
        .namespaceName = "", .name = "PropertyMarkerAttributeE", ORRERY_CLASS(PropertyMarkerAttributeE),             \
        .parent = &orrery::ClassOf<FenraEngine::PropertyAttribute>                                                   \
    }
