/*
 * Describes the utility classes to the orrery runtime as compile-time data: constexpr arrays of
 * fields and methods, then macros that expand to class entries pointing at those arrays. The
 * arrays live in Game::util_tables, and the macros reach them as util_tables::, so
 * GAME_UTIL_CLASSES has to be expanded where that name and the class names resolve. Value types
 * are bound to their arrays by name alone, because GAME_UTIL_VALUE_CLASS pastes the type name
 * between k and Fields or Methods. A new member usually means a change in the class and in its
 * array here, and a new class also needs an entry in the list.
 */
#pragma once

// Registration tables of the game utilities' classes, listed by the game's assembly.

#include "Game/Util/ComponentClasses.h"
#include "Game/Util/DebugSettings.h"
#include "Game/Util/Easing.h"
#include "Game/Util/EnumFlags.h"
#include "Game/Util/FixedList.h"
#include "Game/Util/GameUtil.h"
#include "Game/Util/InspectorActions.h"
#include "Game/Util/Json.h"
#include "Game/Util/ObjectPool.h"
#include "Game/Util/ResettableBehaviour.h"
#include "Game/Util/Singleton.h"
#include "Game/Util/SpriteMeshData.h"
#include "Game/Util/ValueRanges.h"
#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Runtime/Export/Graphics/Texture.h"

namespace Game::util_tables
{
// The field list is asked of the class itself, so a field added to its content fields arrives here
// without an edit. The call initialises a constexpr variable and must therefore be evaluable at
// compile time.
inline constexpr auto kDebugSettingsFields = DebugSettings::ContentFieldDefinitions();
// C++ gives constructors no address, so a table cannot point at one. An ordinary member function,
// Construct, is registered in that role, here and in the other tables that list a constructor.
inline constexpr orrery::MethodDefinition kDebugSettingsMethods[] = {ORRERY_CONSTRUCTOR(DebugSettings, Construct)};
using orrery::kFieldNotSerialized;
using orrery::kFieldPrivate;
using orrery::kFieldPublic;
// For classes that may be inherited from: unlike kSerializableValue it lacks the sealed flag.
// InvokerArgument and InspectorActionRequest use it.
inline constexpr uint32_t kSerializable = orrery::kTypePublic | orrery::kTypeSerializable;
// Passed as the explicit flags argument of ORRERY_METHOD where a method must be registered as
// virtual, as in kResettableMethods.
inline constexpr uint32_t kVirtual = orrery::kMethodPublic | orrery::kMethodVirtual;
// Value types and enums cannot be derived from, hence the sealed flag. GAME_UTIL_VALUE_CLASS
// applies it to the range and randomised types, and the JsonToken entry uses it too.
inline constexpr uint32_t kSerializableValue = orrery::kTypePublic | orrery::kTypeSealed | orrery::kTypeSerializable;
// ORRERY_METHOD_NAMED is given name and flags by hand, so a constructor registered through it must
// carry both special-name flags itself; the name ".ctor" is passed separately.
inline constexpr uint32_t kConstructor = orrery::kMethodPublic | orrery::kMethodSpecialName | orrery::kMethodRTSpecialName;
// Registers two constructors under the one name ".ctor", told apart by their parameters. The C++
// functions have different names, so neither address is ambiguous and no cast is needed. For
// RandomizedInt, Construct(5, 3) switches randomising on, while ConstructWithSwitch(false, 5, 3)
// stores the same numbers but makes Sample return 5. The macro relies on kConstructor being in
// scope and is undefined after its last use below.
#define GAME_VALUE_CONSTRUCTORS(T) \
    ORRERY_METHOD_NAMED(".ctor", &T::Construct, kConstructor), ORRERY_METHOD_NAMED(".ctor", &T::ConstructWithSwitch, kConstructor)

// For the value types the members and this list come from the same FIELD macro in the struct, so
// the two cannot drift apart. The variable must keep the form k, type name, Fields, or
// GAME_UTIL_VALUE_CLASS(MinMaxRange) no longer compiles.
inline constexpr auto kMinMaxRangeFields = MinMaxRange::ContentFieldDefinitions();
// Property getters are listed as plain methods with their get_ prefix. With min 2 and max 6,
// get_Delta gives 4, get_Mid 4, Lerp(0.25) 3, LerpUnclamped(1.5) 8 and InverseLerp(3) 0.25.
inline constexpr orrery::MethodDefinition kMinMaxRangeMethods[] = {
    ORRERY_CONSTRUCTOR(MinMaxRange, Construct), ORRERY_METHOD(MinMaxRange, get_Delta),
    ORRERY_METHOD(MinMaxRange, get_Mid),        ORRERY_METHOD(MinMaxRange, Random),
    ORRERY_METHOD(MinMaxRange, Lerp),           ORRERY_METHOD(MinMaxRange, LerpUnclamped),
    ORRERY_METHOD(MinMaxRange, InverseLerp),    ORRERY_METHOD(MinMaxRange, Contains),
    ORRERY_METHOD(MinMaxRange, ToString)};
// The order is min, then max, the same as the parameters of Construct.
inline constexpr auto kIntRangeFields = IntRange::ContentFieldDefinitions();
// Shorter than the float table because IntRange has no midpoint, unclamped lerp, inverse lerp or
// Contains. For the ends 1 and 4, get_Delta returns 3 as a float and Random yields 1, 2 or 3.
inline constexpr orrery::MethodDefinition kIntRangeMethods[] = {
    ORRERY_CONSTRUCTOR(IntRange, Construct), ORRERY_METHOD(IntRange, get_Delta), ORRERY_METHOD(IntRange, Random),
    ORRERY_METHOD(IntRange, Lerp), ORRERY_METHOD(IntRange, ToString)};
// Both fields are whole Vector2 corners, so the range takes up four floats in the object that
// holds it.
inline constexpr auto kVector2RangeFields = Vector2Range::ContentFieldDefinitions();
// Contains takes x and y as two floats, not a Vector2, so a caller that goes through this table
// has to pass two arguments.
inline constexpr orrery::MethodDefinition kVector2RangeMethods[] = {
    ORRERY_CONSTRUCTOR(Vector2Range, Construct), ORRERY_METHOD(Vector2Range, get_Delta),
    ORRERY_METHOD(Vector2Range, Random), ORRERY_METHOD(Vector2Range, Lerp), ORRERY_METHOD(Vector2Range, Contains)};
// The same two corners serve both readings of the type, box and segment; the method called decides
// which one applies.
inline constexpr auto kVector3RangeFields = Vector3Range::ContentFieldDefinitions();
// RandomInBox and Random both return a Vector3 but are not interchangeable. The first consumes
// three random numbers and the second one, so swapping them also shifts every later draw of a
// seeded generator.
inline constexpr orrery::MethodDefinition kVector3RangeMethods[] = {
    ORRERY_CONSTRUCTOR(Vector3Range, Construct), ORRERY_METHOD(Vector3Range, get_Delta),
    ORRERY_METHOD(Vector3Range, RandomInBox), ORRERY_METHOD(Vector3Range, Random), ORRERY_METHOD(Vector3Range, Lerp)};
// The four bounds are separate floats in the order xMin, yMin, xMax, yMax, which Construct
// follows. As all four have the same type, the compiler will not notice two of them being
// exchanged.
inline constexpr auto kFloatQuadFields = FloatQuad::ContentFieldDefinitions();
// With both edges included, a default quad of four zeros still contains one point, the origin.
inline constexpr orrery::MethodDefinition kFloatQuadMethods[] = {ORRERY_CONSTRUCTOR(FloatQuad, Construct),
                                                                 ORRERY_METHOD(FloatQuad, Contains)};
// The switch comes first in the layout, although the two-argument constructor does not mention it
// and sets it to true.
inline constexpr auto kRandomizedFloatFields = RandomizedFloat::ContentFieldDefinitions();
// Sample obeys the switch and Lerp ignores it. With value 2, length 3 and the switch off, Sample
// returns 2 while Lerp(0.5) returns 3.5.
inline constexpr orrery::MethodDefinition kRandomizedFloatMethods[] = {
    GAME_VALUE_CONSTRUCTORS(RandomizedFloat), ORRERY_METHOD(RandomizedFloat, Sample), ORRERY_METHOD(RandomizedFloat, Lerp),
    ORRERY_METHOD(RandomizedFloat, ToString)};
// The upper end is not stored. It follows from value and length, so changing value alone moves the
// whole interval.
inline constexpr auto kRandomizedIntFields = RandomizedInt::ContentFieldDefinitions();
// get_Max and set_Max form a property over length. With value 5, set_Max(9) stores a length of 4,
// and get_Max then returns 9. Unlike the three other randomised types, this one has no Lerp.
inline constexpr orrery::MethodDefinition kRandomizedIntMethods[] = {
    GAME_VALUE_CONSTRUCTORS(RandomizedInt), ORRERY_METHOD(RandomizedInt, get_Max), ORRERY_METHOD(RandomizedInt, set_Max),
    ORRERY_METHOD(RandomizedInt, Sample), ORRERY_METHOD(RandomizedInt, ToString)};
// length is a Vector2 as well, so each axis has its own extent under one common switch.
inline constexpr auto kRandomizedVector2Fields = RandomizedVector2::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kRandomizedVector2Methods[] = {
    GAME_VALUE_CONSTRUCTORS(RandomizedVector2), ORRERY_METHOD(RandomizedVector2, Sample), ORRERY_METHOD(RandomizedVector2, Lerp)};
// Laid out like the Vector2 version, with one switch for all three axes.
inline constexpr auto kRandomizedVector3Fields = RandomizedVector3::ContentFieldDefinitions();
// Lerp has a single factor here and so moves along the diagonal from value to value + length,
// whereas Sample picks each axis independently and can land anywhere in the box.
inline constexpr orrery::MethodDefinition kRandomizedVector3Methods[] = {
    GAME_VALUE_CONSTRUCTORS(RandomizedVector3), ORRERY_METHOD(RandomizedVector3, Sample), ORRERY_METHOD(RandomizedVector3, Lerp)};
#undef GAME_VALUE_CONSTRUCTORS

// Written out by hand, not taken from the class. A member added to SpriteMeshData stays unknown to
// the runtime until it gets a line here.
inline constexpr orrery::FieldDefinition kSpriteMeshDataFields[] = {
    ORRERY_FIELD(SpriteMeshData, vertices), ORRERY_FIELD(SpriteMeshData, triangles),
    ORRERY_FIELD(SpriteMeshData, mirroredVertices), ORRERY_FIELD(SpriteMeshData, workVertices)};
// The constructor is the one method registered for this class; otherwise its entry offers just the
// four fields.
inline constexpr orrery::MethodDefinition kSpriteMeshDataMethods[] = {ORRERY_CONSTRUCTOR(SpriteMeshData, Construct)};
// Easing has no field table and no constructor in its entry, only this function.
inline constexpr orrery::MethodDefinition kEasingMethods[] = {ORRERY_METHOD(Easing, Evaluate)};
// These describe members of the nested Statics struct, not of a GameUtil instance, so the class
// entry passes them as staticFields, with sizeof(GameUtil::Statics) as the staticSize. A new
// member of Statics enlarges that size by itself but still needs a line here to be registered.
inline constexpr orrery::FieldDefinition kGameUtilStaticFields[] = {
    ORRERY_STATIC_FIELD(GameUtil::Statics, rectTexture, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(GameUtil::Statics, rectColor, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(GameUtil::Statics, lineTexture, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(GameUtil::Statics, lineColor, kFieldPrivate | orrery::kFieldStatic)};
// DrawGuiLine and DrawTiledGuiLine each have two overloads, so &GameUtil::DrawGuiLine alone would
// be ambiguous. The static_cast selects one by its exact signature, and both are registered under
// the same name, to be told apart by their parameters. The casts are to plain function pointers,
// which works because these functions are static members. If an overload's parameters change, its
// cast must change too, or the code stops compiling. The extra int32_t comes first in DrawGuiLine
// but after the texture in DrawTiledGuiLine.
inline constexpr orrery::MethodDefinition kGameUtilMethods[] = {
    ORRERY_CONSTRUCTOR(GameUtil, Construct),       ORRERY_METHOD(GameUtil, EaseByKind),
    ORRERY_METHOD(GameUtil, DirectionToAngle),     ORRERY_METHOD(GameUtil, RotateTowards),
    ORRERY_METHOD(GameUtil, DrawDebugCross),       ORRERY_METHOD(GameUtil, FormatTimeOfDay),
    ORRERY_METHOD(GameUtil, FormatNumber),
    ORRERY_METHOD(GameUtil, AppendTimeOfDay),      ORRERY_METHOD(GameUtil, ToDisplayLabel),
    ORRERY_METHOD(GameUtil, DrawThickGizmoLine),     ORRERY_METHOD(GameUtil, DrawSolidRect),
    ORRERY_METHOD(GameUtil, WriteXml),
    ORRERY_METHOD_NAMED("DrawGuiLine", static_cast<void (*)(FenraEngine::Vector2, FenraEngine::Vector2, FenraEngine::Color)>(
                                           &GameUtil::DrawGuiLine)),
    ORRERY_METHOD_NAMED("DrawGuiLine",
                        static_cast<void (*)(int32_t, FenraEngine::Vector2, FenraEngine::Vector2, FenraEngine::Color)>(
                            &GameUtil::DrawGuiLine)),
    ORRERY_METHOD(GameUtil, DrawGuiLineTexture),
    ORRERY_METHOD_NAMED("DrawTiledGuiLine",
                        static_cast<void (*)(FenraEngine::Texture*, FenraEngine::Vector2, FenraEngine::Vector2)>(
                            &GameUtil::DrawTiledGuiLine)),
    ORRERY_METHOD_NAMED("DrawTiledGuiLine",
                        static_cast<void (*)(FenraEngine::Texture*, int32_t, FenraEngine::Vector2, FenraEngine::Vector2)>(
                            &GameUtil::DrawTiledGuiLine))};

using orrery::Object;
using orrery::String;

// The attribute has five constructor overloads but these three fields are its whole registered
// state, whichever overload was used.
inline constexpr orrery::FieldDefinition kActionAttributeFields[] = {
    ORRERY_FIELD(InspectorActionAttribute, label), ORRERY_FIELD(InspectorActionAttribute, kinds),
    ORRERY_FIELD(InspectorActionAttribute, argumentLabels)};
// The constructor is overloaded, so each line spells out the parameter types to choose one. After
// the String*, the first overload takes a lone int32_t and the others take one to four pairs of
// int32_t and Object*. Supporting a fifth pair would need both a new overload in the class and a
// new line here.
inline constexpr orrery::MethodDefinition kActionAttributeMethods[] = {
    GAME_UTIL_CONSTRUCTOR(InspectorActionAttribute, String*, int32_t),
    GAME_UTIL_CONSTRUCTOR(InspectorActionAttribute, String*, int32_t, Object*),
    GAME_UTIL_CONSTRUCTOR(InspectorActionAttribute, String*, int32_t, Object*, int32_t, Object*),
    GAME_UTIL_CONSTRUCTOR(InspectorActionAttribute, String*, int32_t, Object*, int32_t, Object*, int32_t, Object*),
    GAME_UTIL_CONSTRUCTOR(InspectorActionAttribute, String*, int32_t, Object*, int32_t, Object*, int32_t, Object*, int32_t,
                          Object*),
    ORRERY_METHOD(InspectorActionAttribute, HasKinds)};
// GetValue is the one way to read the argument that is registered as a method; the stored parts
// are listed in kInvokerArgumentFields.
inline constexpr orrery::MethodDefinition kInvokerArgumentMethods[] = {
    ORRERY_CONSTRUCTOR(InvokerArgument, Construct), ORRERY_METHOD(InvokerArgument, GetValue)};
// Drawn from the class's content fields, in keeping with the kSerializable attribute in its entry.
inline constexpr auto kInvokerArgumentFields = InvokerArgument::ContentFieldDefinitions();
// The request is serializable like its arguments, so its fields too come from the class's own
// list.
inline constexpr auto kActionRequestFields = InspectorActionRequest::ContentFieldDefinitions();
// IsUnset and GetArgument work on the request's own data; carrying out the action is registered on
// InspectorActionInvoker and InspectorActionClosure instead.
inline constexpr orrery::MethodDefinition kActionRequestMethods[] = {
    ORRERY_CONSTRUCTOR(InspectorActionRequest, Construct), ORRERY_METHOD(InspectorActionRequest, IsUnset),
    ORRERY_METHOD(InspectorActionRequest, GetArgument)};
// The entry is a plain record: its class entry names no methods, not even a constructor, so these
// three fields are all that is registered of it.
inline constexpr orrery::FieldDefinition kActionEntryFields[] = {
    ORRERY_FIELD(InspectorActionEntry, kinds), ORRERY_FIELD(InspectorActionEntry, component),
    ORRERY_FIELD(InspectorActionEntry, method)};
// The flags argument replaces the macro's default, registering the list as private.
inline constexpr orrery::FieldDefinition kActionInvokerFields[] = {
    ORRERY_FIELD(InspectorActionInvoker, actions, kFieldPrivate)};
// The class entry makes this a ScriptBehaviour, so it is a component, unlike the attribute,
// argument, request, entry and closure around it, which are plain objects.
inline constexpr orrery::MethodDefinition kActionInvokerMethods[] = {
    ORRERY_CONSTRUCTOR(InspectorActionInvoker, Construct), ORRERY_METHOD(InspectorActionInvoker, BuildActionList),
    ORRERY_METHOD(InspectorActionInvoker, Rebuild), ORRERY_METHOD(InspectorActionInvoker, Invoke)};
// Everything Run can use from its creator has to be kept in these fields: the action, the request
// and the argument kinds.
inline constexpr orrery::FieldDefinition kActionClosureFields[] = {
    ORRERY_FIELD(InspectorActionClosure, action), ORRERY_FIELD(InspectorActionClosure, request),
    ORRERY_FIELD(InspectorActionClosure, argumentKinds)};
// No constructor is listed, so the closure is not given its state through a registered
// constructor; it sits in the fields above.
inline constexpr orrery::MethodDefinition kActionClosureMethods[] = {ORRERY_METHOD(InspectorActionClosure, Run)};
// Content fields again, taken from the class, so the installer needs no list by hand.
inline constexpr auto kActionInstallerFields = InspectorActionInstaller::ContentFieldDefinitions();
// Start and Reset are listed under their exact names, which must stay as they are for anything
// that looks them up by name on this component.
inline constexpr orrery::MethodDefinition kActionInstallerMethods[] = {
    ORRERY_CONSTRUCTOR(InspectorActionInstaller, Construct), ORRERY_METHOD(InspectorActionInstaller, Start),
    ORRERY_METHOD(InspectorActionInstaller, Reset)};

// A pool is a data record with no method table; the methods for finding, creating and filling
// pools are registered on ObjectPool.
inline constexpr orrery::FieldDefinition kPrefabPoolFields[] = {
    ORRERY_FIELD(PrefabPool, name),      ORRERY_FIELD(PrefabPool, prefab),    ORRERY_FIELD(PrefabPool, count),
    ORRERY_FIELD(PrefabPool, container), ORRERY_FIELD(PrefabPool, instances)};
// WithContentFields joins the class's own content fields with the extra ones given here, which the
// content list does not cover. Four of the extras are private. suspended is public, so it also
// carries kFieldNotSerialized, which marks it as run-time state and not saved data.
inline constexpr auto kObjectPoolFields = WithContentFields(ObjectPool::ContentFieldDefinitions(), {
    ORRERY_FIELD(ObjectPool, pools, kFieldPrivate),
    ORRERY_FIELD(ObjectPool, poolsByPrefab, kFieldPrivate),
    ORRERY_FIELD(ObjectPool, suspended, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(ObjectPool, pendingPlacements, kFieldPrivate),
    ORRERY_FIELD(ObjectPool, tracked, kFieldPrivate)});
// The spawning methods have distinct names (Spawn, SpawnFromComponent, SpawnPlacement, SpawnCopy),
// so ORRERY_METHOD can take each address without a cast. The class entry names
// Singleton<ObjectPool> as parent, an instantiation of the generic definition that is listed
// separately.
inline constexpr orrery::MethodDefinition kObjectPoolMethods[] = {
    ORRERY_CONSTRUCTOR(ObjectPool, Construct),   ORRERY_METHOD(ObjectPool, FindPool),
    ORRERY_METHOD(ObjectPool, GetOrCreatePool),  ORRERY_METHOD(ObjectPool, Spawn),
    ORRERY_METHOD(ObjectPool, SpawnFromComponent), ORRERY_METHOD(ObjectPool, CreateInstance),
    ORRERY_METHOD(ObjectPool, Track),            ORRERY_METHOD(ObjectPool, RecycleBehind),
    ORRERY_METHOD(ObjectPool, Update),           ORRERY_METHOD(ObjectPool, SpawnPlacement),
    ORRERY_METHOD(ObjectPool, SpawnCopy)};

// The three extras hold the remembered pose and the flag saying whether there is one. They are
// private, so a derived class works with them through the methods below.
inline constexpr auto kResettableFields = WithContentFields(ResettableBehaviour::ContentFieldDefinitions(), {
    ORRERY_FIELD(ResettableBehaviour, poseStored, kFieldPrivate),
    ORRERY_FIELD(ResettableBehaviour, initialPosition, kFieldPrivate),
    ORRERY_FIELD(ResettableBehaviour, initialRotation, kFieldPrivate)});
// The five pose and state methods are registered with kVirtual because derived behaviours may
// replace them; a new overridable method needs the same argument. The constructor takes no such
// flag.
inline constexpr orrery::MethodDefinition kResettableMethods[] = {
    ORRERY_CONSTRUCTOR(ResettableBehaviour, Construct),
    ORRERY_METHOD(ResettableBehaviour, StoreInitialPose, kVirtual),
    ORRERY_METHOD(ResettableBehaviour, ResetToInitialPose, kVirtual),
    ORRERY_METHOD(ResettableBehaviour, ClearInitialPose, kVirtual),
    ORRERY_METHOD(ResettableBehaviour, ExtraReset, kVirtual),
    ORRERY_METHOD(ResettableBehaviour, ClearState, kVirtual)};
}

// A serializable value type T with its tables k<T>Fields and k<T>Methods.
#define GAME_UTIL_VALUE_CLASS(T)                                                                                     \
    {.namespaceName = "", .name = #T, ORRERY_CLASS(T), .parent = &orrery::ClassOf<orrery::ValueType>,               \
     .typeAttributes = util_tables::kSerializableValue, .fields = util_tables::k##T##Fields,                         \
     .methods = util_tables::k##T##Methods}

// A JSON facade ("GameJson", "PluginJson") with its nested Parser and Serializer.
#define GAME_UTIL_JSON_CLASSES(Facade, dialect)                                                                      \
    {.namespaceName = "", .name = #Facade, ORRERY_CLASS(Facade), .parent = &orrery::ClassOf<orrery::Object>,        \
     .typeAttributes = JsonClasses<dialect>::kStaticClass, .methods = JsonClasses<dialect>::kFacadeMethods},         \
        {.namespaceName = "", .name = "Parser", ORRERY_CLASS(JsonClasses<dialect>::Parser),                          \
         .parent = &orrery::ClassOf<orrery::Object>, .enclosing = &orrery::ClassOf<Facade>,                          \
         .typeAttributes = JsonClasses<dialect>::kNestedClass, .fields = JsonClasses<dialect>::kParserFields,         \
         .methods = JsonClasses<dialect>::kParserMethods},                                                           \
        {.namespaceName = "", .name = "Serializer", ORRERY_CLASS(JsonClasses<dialect>::Serializer),                  \
         .parent = &orrery::ClassOf<orrery::Object>, .enclosing = &orrery::ClassOf<Facade>,                          \
         .typeAttributes = JsonClasses<dialect>::kNestedClass, .fields = JsonClasses<dialect>::kSerializerFields,     \
         .methods = JsonClasses<dialect>::kSerializerMethods}

// The generic definitions, then the classes; instantiations of the generic
// ones are made on first request (ManagedGenerics.h).
#define GAME_UTIL_CLASSES                                                                                            \
    {.namespaceName = "", .name = "DebugSettings", ORRERY_CLASS(DebugSettings),                                      \
     .parent = &orrery::ClassOf<Singleton<DebugSettings>>, .fields = util_tables::kDebugSettingsFields,                 \
     .methods = util_tables::kDebugSettingsMethods},                                                                    \
    {.namespaceName = "", .name = "Singleton`1", ORRERY_CLASS(SingletonDefinition),                                  \
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .flags = orrery::kClassGenericDefinition},            \
        {.namespaceName = "", .name = "PersistentSingleton`1", ORRERY_CLASS(PersistentSingletonDefinition),          \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .flags = orrery::kClassGenericDefinition},        \
        {.namespaceName = "", .name = "LockedSingleton`1", ORRERY_CLASS(LockedSingletonDefinition),                  \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .flags = orrery::kClassGenericDefinition},        \
        {.namespaceName = "", .name = "FixedList`1", ORRERY_CLASS(FixedListDefinition),                              \
         .parent = &orrery::ClassOf<orrery::Object>, .flags = orrery::kClassGenericDefinition},                      \
        {.namespaceName = "", .name = "InspectorActionAttribute", ORRERY_CLASS(InspectorActionAttribute),            \
         .parent = &orrery::ClassOf<orrery::Attribute>, .fields = util_tables::kActionAttributeFields,              \
         .methods = util_tables::kActionAttributeMethods},                                                           \
        {.namespaceName = "", .name = "InvokerArgument", ORRERY_CLASS(InvokerArgument),                              \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = util_tables::kSerializable,                   \
         .fields = util_tables::kInvokerArgumentFields, .methods = util_tables::kInvokerArgumentMethods},            \
        {.namespaceName = "", .name = "InspectorActionRequest", ORRERY_CLASS(InspectorActionRequest),                \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = util_tables::kSerializable,                   \
         .fields = util_tables::kActionRequestFields, .methods = util_tables::kActionRequestMethods},                \
        {.namespaceName = "", .name = "InspectorActionEntry", ORRERY_CLASS(InspectorActionEntry),                    \
         .parent = &orrery::ClassOf<orrery::Object>, .fields = util_tables::kActionEntryFields},                     \
        {.namespaceName = "", .name = "InspectorActionInvoker", ORRERY_CLASS(InspectorActionInvoker),                \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = util_tables::kActionInvokerFields,      \
         .methods = util_tables::kActionInvokerMethods},                                                             \
        {.namespaceName = "", .name = "InspectorActionClosure", ORRERY_CLASS(InspectorActionClosure),                \
         .parent = &orrery::ClassOf<orrery::Object>, .fields = util_tables::kActionClosureFields,                    \
         .methods = util_tables::kActionClosureMethods},                                                             \
        {.namespaceName = "", .name = "InspectorActionInstaller", ORRERY_CLASS(InspectorActionInstaller),            \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = util_tables::kActionInstallerFields,    \
         .methods = util_tables::kActionInstallerMethods},                                                           \
        {.namespaceName = "", .name = "PrefabPool", ORRERY_CLASS(PrefabPool), .parent = &orrery::ClassOf<orrery::Object>, \
         .fields = util_tables::kPrefabPoolFields},                                                                  \
        {.namespaceName = "", .name = "ObjectPool", ORRERY_CLASS(ObjectPool),                                        \
         .parent = &orrery::ClassOf<Singleton<ObjectPool>>, .fields = util_tables::kObjectPoolFields,                \
         .methods = util_tables::kObjectPoolMethods},                                                                \
        {.namespaceName = "", .name = "ResettableBehaviour", ORRERY_CLASS(ResettableBehaviour),                      \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = util_tables::kResettableFields,         \
         .methods = util_tables::kResettableMethods},                                                                \
        GAME_UTIL_VALUE_CLASS(MinMaxRange), GAME_UTIL_VALUE_CLASS(IntRange), GAME_UTIL_VALUE_CLASS(Vector2Range),    \
        GAME_UTIL_VALUE_CLASS(Vector3Range), GAME_UTIL_VALUE_CLASS(RandomizedFloat),                                 \
        GAME_UTIL_VALUE_CLASS(RandomizedInt), GAME_UTIL_VALUE_CLASS(RandomizedVector2),                              \
        GAME_UTIL_VALUE_CLASS(RandomizedVector3), GAME_UTIL_VALUE_CLASS(FloatQuad),                                  \
        {.namespaceName = "", .name = "JsonToken", ORRERY_CLASS(JsonToken), .parent = &orrery::ClassOf<orrery::Enum>, \
         .typeAttributes = util_tables::kSerializableValue, .fields = orrery::kEnumValueField<JsonToken>},            \
        {.namespaceName = "", .name = "Easing", ORRERY_CLASS(Easing), .parent = &orrery::ClassOf<orrery::Object>,    \
         .methods = util_tables::kEasingMethods},                                                                    \
        {.namespaceName = "", .name = "GameUtil", ORRERY_CLASS(GameUtil),                                            \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = util_tables::kGameUtilMethods,        \
         .staticSize = sizeof(GameUtil::Statics), .staticFields = util_tables::kGameUtilStaticFields},              \
        {.namespaceName = "", .name = "EnumFlags", ORRERY_CLASS(EnumFlags), .parent = &orrery::ClassOf<orrery::Object>, \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract | orrery::kTypeSealed},                        \
        {.namespaceName = "", .name = "SpriteMeshData", ORRERY_CLASS(SpriteMeshData),                                \
         .parent = &orrery::ClassOf<orrery::Object>, .fields = util_tables::kSpriteMeshDataFields,                   \
         .methods = util_tables::kSpriteMeshDataMethods},                                                            \
        GAME_UTIL_JSON_CLASSES(GameJson, kGameJsonDialect), GAME_UTIL_JSON_CLASSES(PluginJson, kPluginJsonDialect),        \
        GAME_UTIL_COMPONENT_CLASSES
