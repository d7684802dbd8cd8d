/*
 * Builds a managed world for serialization tests out of C++ structs: constant tables describe
 * their fields, methods and classes, and three assembly definitions collect them.
 * ManagedSerializationDomain registers those assemblies, starts the scripting runtime and a domain
 * manager, and installs a service that maps instance ids to wrappers held in a static table. While
 * it lives, WriteManaged turns an object into bytes and ReadManaged fills an object from them,
 * both through TransferManagedObject. Native values made by managed constructors collect in static
 * lists, which the domain's destructor frees after the runtime has shut down.
 */
#include "Tests/Support/ManagedSerializationClasses.h"

#include <vector>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Export/JSON/JsonUtility.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Scripting/ScriptDomainManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialization/JsonUtility.h"
#include "Runtime/Serialization/ManagedSerializationService.h"
#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/SerializationCommands.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"

namespace managed_test
{
using namespace orrery;

// One counter for the whole process: neither the constructor nor the destructor of the domain
// resets it, so a test that relies on it has to start from a value it knows.
int GUIStyleObject::s_AfterReads = 0;

namespace
{
// The native values made by managed constructors, freed with the domain.
std::vector<::AnimationCurve*> s_NativeCurves;
// These lists own the native values; the m_Ptr of a managed object only borrows its entry. Nothing
// is freed singly, so a native value outlives the managed object that made it and stays until the
// domain ends.
std::vector<::GUIStyle*> s_NativeStyles;
std::vector<::RectOffset*> s_NativeOffsets;
}

// Run as the managed constructor through kOffsetMethods. The memory label has to agree with the
// one used for this list in the domain's destructor, here kMemDefault.
void RectOffsetObject::Construct()
{
    s_NativeOffsets.push_back(FENRA_NEW(::RectOffset, kMemDefault)());
    m_Ptr = s_NativeOffsets.back();
}

// Unlike the other two native values this one is allocated under kMemAnimation, and the destructor
// deletes the curves with that same label.
void AnimationCurveObject::Construct()
{
    s_NativeCurves.push_back(FENRA_NEW(::AnimationCurve, kMemAnimation)());
    m_Ptr = s_NativeCurves.back();
}

// Every managed construction adds one more entry to the list, so m_Ptr is a fresh native style and
// not shared between two constructed objects.
void GUIStyleObject::Construct()
{
    s_NativeStyles.push_back(FENRA_NEW(::GUIStyle, kMemDefault)());
    m_Ptr = s_NativeStyles.back();
}

// Hands out the class that kCoreModuleClasses registers as FenraEngine.GUIStyle; both go through
// GUIStyleObject, so the two can't drift apart.
ScriptingClassPtr TestIMGUI::GetGUIStyleClass()
{
    return ClassOf<GUIStyleObject>();
}

namespace
{
// The tables store the address of ClassOf functions, not their results, so they can be constants
// that exist before any class has been registered.
const AttributeDefinition kSerializeField[] = {{&ClassOf<SerializeField>}};
const AttributeDefinition kSerializePrivate[] = {{&ClassOf<SerializePrivateVariables>}};
const AttributeDefinition kFixedBuffer[] = {{&ClassOf<FixedBufferAttribute>}};
const ClassResolver kReceiver[] = {&ClassOf<ISerializationCallbackReceiver>};
// Shared flags of the types marked serializable. FixedInts and GUIStyle are left without them, and
// script classes made by GAME_SCRIPT don't set type attributes at all.
constexpr uint32_t kSerializable = kTypePublic | kTypeSerializable;

// FenraEngine.CoreModule ------------------------------------------------------

const FieldDefinition kEngineObjectFields[] = {ORRERY_FIELD(EngineObject, m_CachedPtr, kFieldPrivate)};
const FieldDefinition kVector3Fields[] = {ORRERY_FIELD(Vector3, x), ORRERY_FIELD(Vector3, y), ORRERY_FIELD(Vector3, z)};
const FieldDefinition kColor32Fields[] = {ORRERY_FIELD(Color32, r), ORRERY_FIELD(Color32, g), ORRERY_FIELD(Color32, b),
                                          ORRERY_FIELD(Color32, a)};
const FieldDefinition kRectFields[] = {ORRERY_FIELD(Rect, x), ORRERY_FIELD(Rect, y), ORRERY_FIELD(Rect, width),
                                       ORRERY_FIELD(Rect, height)};
const FieldDefinition kLayerMaskFields[] = {ORRERY_FIELD(LayerMask, m_Mask, kFieldPrivate)};
// The only described field is the private native pointer, so the field table alone tells nothing
// of the values behind it. The curve and style tables below have the same shape.
const FieldDefinition kOffsetFields[] = {ORRERY_FIELD(RectOffsetObject, m_Ptr, kFieldPrivate)};
const MethodDefinition kOffsetMethods[] = {ORRERY_CONSTRUCTOR(RectOffsetObject, Construct)};
const FieldDefinition kCurveFields[] = {ORRERY_FIELD(AnimationCurveObject, m_Ptr, kFieldPrivate)};
const MethodDefinition kCurveMethods[] = {ORRERY_CONSTRUCTOR(AnimationCurveObject, Construct)};
const MethodDefinition kReceiverMethods[] = {InterfaceMethod<void()>::Define("OnBeforeSerialize"),
                                             InterfaceMethod<void()>::Define("OnAfterDeserialize")};

const FieldDefinition kStyleFields[] = {ORRERY_FIELD(GUIStyleObject, m_Ptr, kFieldPrivate)};
// Besides the constructor, the style exposes InternalOnAfterDeserialize as a managed method, so it
// can be found by name; RectOffset and AnimationCurve have no such method.
const MethodDefinition kStyleMethods[] = {ORRERY_CONSTRUCTOR(GUIStyleObject, Construct),
                                          ORRERY_METHOD(GUIStyleObject, InternalOnAfterDeserialize)};

// The managed name may differ from the C++ one: EngineObject is registered as FenraEngine.Object,
// AnimationCurveObject as AnimationCurve. Code that looks a class up by name has to use the string
// given here.
const ClassDefinition kCoreModuleClasses[] = {
    {.namespaceName = "FenraEngine", .name = "Object", ORRERY_CLASS(EngineObject), .parent = &ClassOf<orrery::Object>,
     .fields = kEngineObjectFields},
    {.namespaceName = "FenraEngine", .name = "ScriptBehaviour", ORRERY_CLASS(ScriptBehaviour),
     .parent = &ClassOf<EngineObject>},
    {.namespaceName = "FenraEngine", .name = "Texture", ORRERY_CLASS(Texture), .parent = &ClassOf<EngineObject>},
    {.namespaceName = "FenraEngine", .name = "Material", ORRERY_CLASS(Material), .parent = &ClassOf<EngineObject>},
    {.namespaceName = "FenraEngine", .name = "ISerializationCallbackReceiver", ORRERY_CLASS(ISerializationCallbackReceiver),
     .typeAttributes = kTypePublic | kTypeInterface | kTypeAbstract, .methods = kReceiverMethods},
    {.namespaceName = "FenraEngine", .name = "SerializeField", ORRERY_CLASS(SerializeField), .parent = &ClassOf<Attribute>},
    {.namespaceName = "FenraEngine", .name = "SerializePrivateVariables", ORRERY_CLASS(SerializePrivateVariables),
     .parent = &ClassOf<Attribute>},
    {.namespaceName = "FenraEngine", .name = "Vector3", ORRERY_CLASS(Vector3), .parent = &ClassOf<ValueType>,
     .typeAttributes = kSerializable, .fields = kVector3Fields},
    {.namespaceName = "FenraEngine", .name = "Color32", ORRERY_CLASS(Color32), .parent = &ClassOf<ValueType>,
     .typeAttributes = kSerializable, .fields = kColor32Fields},
    {.namespaceName = "FenraEngine", .name = "Matrix4x4", ORRERY_CLASS(Matrix4x4), .parent = &ClassOf<ValueType>,
     .typeAttributes = kSerializable},
    {.namespaceName = "FenraEngine", .name = "Rect", ORRERY_CLASS(Rect), .parent = &ClassOf<ValueType>,
     .typeAttributes = kSerializable, .fields = kRectFields},
    {.namespaceName = "FenraEngine", .name = "LayerMask", ORRERY_CLASS(LayerMask), .parent = &ClassOf<ValueType>,
     .typeAttributes = kSerializable, .fields = kLayerMaskFields},
    {.namespaceName = "FenraEngine", .name = "RectOffset", .slot = &g_ClassSlot<RectOffsetObject>,
     .layout = LayoutOf<RectOffsetObject>(), .parent = &ClassOf<orrery::Object>, .typeAttributes = kSerializable,
     .fields = kOffsetFields, .methods = kOffsetMethods},
    {.namespaceName = "FenraEngine", .name = "AnimationCurve", .slot = &g_ClassSlot<AnimationCurveObject>,
     .layout = LayoutOf<AnimationCurveObject>(), .parent = &ClassOf<orrery::Object>, .typeAttributes = kSerializable,
     .fields = kCurveFields, .methods = kCurveMethods},
    {.namespaceName = "FenraEngine", .name = "GUIStyle", .slot = &g_ClassSlot<GUIStyleObject>,
     .layout = LayoutOf<GUIStyleObject>(), .parent = &ClassOf<orrery::Object>, .fields = kStyleFields,
     .methods = kStyleMethods},
};

// Game ------------------------------------------------------------------------

const FieldDefinition kFixedIntsFields[] = {ORRERY_FIELD(FixedInts, FixedElementField)};
// As C# does for a fixed-size buffer, the buffer is a struct of its own whose one described field
// is the first element, and the attribute on the outer field marks it as a buffer. The field after
// it comes behind the whole buffer, not behind that one element.
const FieldDefinition kBufferHolderFields[] = {ORRERY_FIELD(BufferHolder, values, kFieldPublic, kFixedBuffer),
                                               ORRERY_FIELD(BufferHolder, after)};
const FieldDefinition kPointFields[] = {ORRERY_FIELD(Point, x), ORRERY_FIELD(Point, y)};
const FieldDefinition kItemFields[] = {ORRERY_FIELD(Item, m_Weight), ORRERY_FIELD(Item, m_Label), ORRERY_FIELD(Item, m_Next)};
const MethodDefinition kItemMethods[] = {ORRERY_CONSTRUCTOR(Item, Construct)};

const FieldDefinition kScalarsFields[] = {
    ORRERY_FIELD(Scalars, m_Flag),     ORRERY_FIELD(Scalars, m_Count),    ORRERY_FIELD(Scalars, m_Byte),
    ORRERY_FIELD(Scalars, m_Short),    ORRERY_FIELD(Scalars, m_Letter),   ORRERY_FIELD(Scalars, m_Unsigned16),
    ORRERY_FIELD(Scalars, m_Long),     ORRERY_FIELD(Scalars, m_Double),   ORRERY_FIELD(Scalars, m_Single),
    ORRERY_FIELD(Scalars, m_Name),     ORRERY_FIELD(Scalars, m_Position), ORRERY_FIELD(Scalars, m_Tint),
    ORRERY_FIELD(Scalars, m_Matrix),   ORRERY_FIELD(Scalars, m_Mode),     ORRERY_FIELD(Scalars, m_Curve),
};
const FieldDefinition kCollectionsFields[] = {
    ORRERY_FIELD(Collections, m_Ints),   ORRERY_FIELD(Collections, m_Bytes),    ORRERY_FIELD(Collections, m_List),
    ORRERY_FIELD(Collections, m_Names),  ORRERY_FIELD(Collections, m_Points),   ORRERY_FIELD(Collections, m_Items),
    ORRERY_FIELD(Collections, m_ItemList), ORRERY_FIELD(Collections, m_Curves),
};
// One field for each case that field selection has to decide: public, private, private with
// SerializeField, read-only, explicitly not serialized, and a range of types. The flags and
// attributes here are the test data, so changing one changes which case the field stands for.
const FieldDefinition kSelectionFields[] = {
    ORRERY_FIELD(Selection, m_Public),
    ORRERY_FIELD(Selection, m_Private, kFieldPrivate),
    ORRERY_FIELD(Selection, m_Marked, kFieldPrivate, kSerializeField),
    ORRERY_FIELD(Selection, m_ReadOnly, kFieldPublic | kFieldInitOnly),
    ORRERY_FIELD(Selection, m_NotSerialized, kFieldPublic | kFieldNotSerialized),
    {"m.Dotted", &ClassOf<int32_t>, FieldOffset<Selection>(offsetof(Selection, m_Dotted))},
    ORRERY_FIELD(Selection, m_Self),
    ORRERY_FIELD(Selection, m_Texture),
    ORRERY_FIELD(Selection, m_Wide),
    ORRERY_FIELD(Selection, m_Mode),
    ORRERY_FIELD(Selection, m_Table),
    ORRERY_FIELD(Selection, m_Handler),
    ORRERY_FIELD(Selection, m_Anything),
    ORRERY_FIELD(Selection, m_Nested),
    ORRERY_FIELD(Selection, m_Jagged),
    ORRERY_FIELD(Selection, m_Item),
};
// The field is private and bears no attribute itself. What sets it apart from the m_Private field
// of Selection is the attribute on the class, kSerializePrivate, given in the PrivateBag entry of
// kGameClasses.
const FieldDefinition kPrivateBagFields[] = {ORRERY_FIELD(PrivateBag, m_Secret, kFieldPrivate)};
const FieldDefinition kBasicFields[] = {ORRERY_FIELD(Basic, m_Base)};
const FieldDefinition kDerivedFields[] = {ORRERY_FIELD(Derived, m_Own)};
const FieldDefinition kWithBaseFields[] = {ORRERY_FIELD(WithBase, m_Value)};
// m_Before and m_After are private and carry no SerializeField, while m_Value is public.
const FieldDefinition kCallbacksFields[] = {ORRERY_FIELD(Callbacks, m_Value), ORRERY_FIELD(Callbacks, m_Before, kFieldPrivate),
                                            ORRERY_FIELD(Callbacks, m_After, kFieldPrivate)};
// These two method names match those of kReceiverMethods, and the class entry lists kReceiver as
// its interface; renaming a method on one side only would break the pairing.
const MethodDefinition kCallbacksMethods[] = {ORRERY_METHOD(Callbacks, OnBeforeSerialize),
                                              ORRERY_METHOD(Callbacks, OnAfterDeserialize)};
const FieldDefinition kReferencesFields[] = {ORRERY_FIELD(References, m_Texture), ORRERY_FIELD(References, m_Textures)};
const FieldDefinition kBuffersFields[] = {ORRERY_FIELD(Buffers, m_Holder)};
const FieldDefinition kStyledFields[] = {ORRERY_FIELD(Styled, m_Style), ORRERY_FIELD(Styled, m_Styles)};
const FieldDefinition kExtrasFields[] = {ORRERY_FIELD(Extras, m_Area),    ORRERY_FIELD(Extras, m_Layers),
                                         ORRERY_FIELD(Extras, m_Padding), ORRERY_FIELD(Extras, m_Letters),
                                         ORRERY_FIELD(Extras, m_Switches), ORRERY_FIELD(Extras, m_Path)};
// Forms a pair with LayoutNew. Nine names occur in both tables but in another order; m_Score
// exists only here. Matching by position would pair m_Count with m_Position, so data of one layout
// can be carried to the other only by field name.
const FieldDefinition kLayoutOldFields[] = {
    ORRERY_FIELD(LayoutOld, m_Count),  ORRERY_FIELD(LayoutOld, m_Ratio),   ORRERY_FIELD(LayoutOld, m_Score),
    ORRERY_FIELD(LayoutOld, m_Name),   ORRERY_FIELD(LayoutOld, m_Values),  ORRERY_FIELD(LayoutOld, m_Samples),
    ORRERY_FIELD(LayoutOld, m_Point),  ORRERY_FIELD(LayoutOld, m_Points),  ORRERY_FIELD(LayoutOld, m_Position),
    ORRERY_FIELD(LayoutOld, m_Flag),
};
// m_Total and m_Added have no counterpart in LayoutOld, so old data holds no value for them. This
// class also has a managed constructor, which LayoutOld lacks.
const FieldDefinition kLayoutNewFields[] = {
    ORRERY_FIELD(LayoutNew, m_Position), ORRERY_FIELD(LayoutNew, m_Name),   ORRERY_FIELD(LayoutNew, m_Count),
    ORRERY_FIELD(LayoutNew, m_Ratio),    ORRERY_FIELD(LayoutNew, m_Total),  ORRERY_FIELD(LayoutNew, m_Samples),
    ORRERY_FIELD(LayoutNew, m_Points),   ORRERY_FIELD(LayoutNew, m_Point),  ORRERY_FIELD(LayoutNew, m_Values),
    ORRERY_FIELD(LayoutNew, m_Flag),     ORRERY_FIELD(LayoutNew, m_Added),
};
const MethodDefinition kLayoutNewMethods[] = {ORRERY_CONSTRUCTOR(LayoutNew, Construct)};
const FieldDefinition kHolderFields[] = {ORRERY_FIELD(Holder, m_Texture), ORRERY_FIELD(Holder, m_Count)};
const FieldDefinition kSlotFields[] = {ORRERY_FIELD(Slot, m_Texture)};
const FieldDefinition kLinkedFields[] = {ORRERY_FIELD(Linked, m_First),    ORRERY_FIELD(Linked, m_Holder),
                                         ORRERY_FIELD(Linked, m_Slots),    ORRERY_FIELD(Linked, m_Textures),
                                         ORRERY_FIELD(Linked, m_Plain),    ORRERY_FIELD(Linked, m_Single)};
const FieldDefinition kChainFields[] = {ORRERY_FIELD(Chain, m_Child)};
// Exactly twenty fields: five ints, five floats, two each of m_B, m_L and m_V, then m_C0, m_Name,
// m_Samples and m_Path. Keep the count in step with the class name when editing.
const FieldDefinition kWide20Fields[] = {
    ORRERY_FIELD(Wide20, m_I0), ORRERY_FIELD(Wide20, m_I1), ORRERY_FIELD(Wide20, m_I2),   ORRERY_FIELD(Wide20, m_I3),
    ORRERY_FIELD(Wide20, m_I4), ORRERY_FIELD(Wide20, m_F0), ORRERY_FIELD(Wide20, m_F1),   ORRERY_FIELD(Wide20, m_F2),
    ORRERY_FIELD(Wide20, m_F3), ORRERY_FIELD(Wide20, m_F4), ORRERY_FIELD(Wide20, m_B0),   ORRERY_FIELD(Wide20, m_B1),
    ORRERY_FIELD(Wide20, m_L0), ORRERY_FIELD(Wide20, m_L1), ORRERY_FIELD(Wide20, m_V0),   ORRERY_FIELD(Wide20, m_V1),
    ORRERY_FIELD(Wide20, m_C0), ORRERY_FIELD(Wide20, m_Name), ORRERY_FIELD(Wide20, m_Samples), ORRERY_FIELD(Wide20, m_Path),
};

// Fifty fields named m_I0 ... m_IntArrays4 over the class's member arrays.
const FieldDefinition kWide50Fields[] = {
    {"m_I0", &ClassOf<int32_t>, FieldOffset<Wide50>(offsetof(Wide50, m_I[0]))},
    {"m_I1", &ClassOf<int32_t>, FieldOffset<Wide50>(offsetof(Wide50, m_I[1]))},
    {"m_I2", &ClassOf<int32_t>, FieldOffset<Wide50>(offsetof(Wide50, m_I[2]))},
    {"m_I3", &ClassOf<int32_t>, FieldOffset<Wide50>(offsetof(Wide50, m_I[3]))},
    {"m_I4", &ClassOf<int32_t>, FieldOffset<Wide50>(offsetof(Wide50, m_I[4]))},
    {"m_I5", &ClassOf<int32_t>, FieldOffset<Wide50>(offsetof(Wide50, m_I[5]))},
    {"m_I6", &ClassOf<int32_t>, FieldOffset<Wide50>(offsetof(Wide50, m_I[6]))},
    {"m_I7", &ClassOf<int32_t>, FieldOffset<Wide50>(offsetof(Wide50, m_I[7]))},
    {"m_I8", &ClassOf<int32_t>, FieldOffset<Wide50>(offsetof(Wide50, m_I[8]))},
    {"m_I9", &ClassOf<int32_t>, FieldOffset<Wide50>(offsetof(Wide50, m_I[9]))},
    {"m_F0", &ClassOf<float>, FieldOffset<Wide50>(offsetof(Wide50, m_F[0]))},
    {"m_F1", &ClassOf<float>, FieldOffset<Wide50>(offsetof(Wide50, m_F[1]))},
    {"m_F2", &ClassOf<float>, FieldOffset<Wide50>(offsetof(Wide50, m_F[2]))},
    {"m_F3", &ClassOf<float>, FieldOffset<Wide50>(offsetof(Wide50, m_F[3]))},
    {"m_F4", &ClassOf<float>, FieldOffset<Wide50>(offsetof(Wide50, m_F[4]))},
    {"m_F5", &ClassOf<float>, FieldOffset<Wide50>(offsetof(Wide50, m_F[5]))},
    {"m_F6", &ClassOf<float>, FieldOffset<Wide50>(offsetof(Wide50, m_F[6]))},
    {"m_F7", &ClassOf<float>, FieldOffset<Wide50>(offsetof(Wide50, m_F[7]))},
    {"m_F8", &ClassOf<float>, FieldOffset<Wide50>(offsetof(Wide50, m_F[8]))},
    {"m_F9", &ClassOf<float>, FieldOffset<Wide50>(offsetof(Wide50, m_F[9]))},
    {"m_B0", &ClassOf<bool>, FieldOffset<Wide50>(offsetof(Wide50, m_B[0]))},
    {"m_B1", &ClassOf<bool>, FieldOffset<Wide50>(offsetof(Wide50, m_B[1]))},
    {"m_B2", &ClassOf<bool>, FieldOffset<Wide50>(offsetof(Wide50, m_B[2]))},
    {"m_B3", &ClassOf<bool>, FieldOffset<Wide50>(offsetof(Wide50, m_B[3]))},
    {"m_B4", &ClassOf<bool>, FieldOffset<Wide50>(offsetof(Wide50, m_B[4]))},
    {"m_L0", &ClassOf<int64_t>, FieldOffset<Wide50>(offsetof(Wide50, m_L[0]))},
    {"m_L1", &ClassOf<int64_t>, FieldOffset<Wide50>(offsetof(Wide50, m_L[1]))},
    {"m_L2", &ClassOf<int64_t>, FieldOffset<Wide50>(offsetof(Wide50, m_L[2]))},
    {"m_L3", &ClassOf<int64_t>, FieldOffset<Wide50>(offsetof(Wide50, m_L[3]))},
    {"m_L4", &ClassOf<int64_t>, FieldOffset<Wide50>(offsetof(Wide50, m_L[4]))},
    {"m_V0", &ClassOf<Vector3>, FieldOffset<Wide50>(offsetof(Wide50, m_V[0]))},
    {"m_V1", &ClassOf<Vector3>, FieldOffset<Wide50>(offsetof(Wide50, m_V[1]))},
    {"m_V2", &ClassOf<Vector3>, FieldOffset<Wide50>(offsetof(Wide50, m_V[2]))},
    {"m_V3", &ClassOf<Vector3>, FieldOffset<Wide50>(offsetof(Wide50, m_V[3]))},
    {"m_V4", &ClassOf<Vector3>, FieldOffset<Wide50>(offsetof(Wide50, m_V[4]))},
    {"m_S0", &ClassOf<String*>, FieldOffset<Wide50>(offsetof(Wide50, m_S[0]))},
    {"m_S1", &ClassOf<String*>, FieldOffset<Wide50>(offsetof(Wide50, m_S[1]))},
    {"m_S2", &ClassOf<String*>, FieldOffset<Wide50>(offsetof(Wide50, m_S[2]))},
    {"m_S3", &ClassOf<String*>, FieldOffset<Wide50>(offsetof(Wide50, m_S[3]))},
    {"m_S4", &ClassOf<String*>, FieldOffset<Wide50>(offsetof(Wide50, m_S[4]))},
    {"m_FloatArrays0", &ClassOf<ArrayOf<float>*>, FieldOffset<Wide50>(offsetof(Wide50, m_FloatArrays[0]))},
    {"m_FloatArrays1", &ClassOf<ArrayOf<float>*>, FieldOffset<Wide50>(offsetof(Wide50, m_FloatArrays[1]))},
    {"m_FloatArrays2", &ClassOf<ArrayOf<float>*>, FieldOffset<Wide50>(offsetof(Wide50, m_FloatArrays[2]))},
    {"m_FloatArrays3", &ClassOf<ArrayOf<float>*>, FieldOffset<Wide50>(offsetof(Wide50, m_FloatArrays[3]))},
    {"m_FloatArrays4", &ClassOf<ArrayOf<float>*>, FieldOffset<Wide50>(offsetof(Wide50, m_FloatArrays[4]))},
    {"m_IntArrays0", &ClassOf<ArrayOf<int32_t>*>, FieldOffset<Wide50>(offsetof(Wide50, m_IntArrays[0]))},
    {"m_IntArrays1", &ClassOf<ArrayOf<int32_t>*>, FieldOffset<Wide50>(offsetof(Wide50, m_IntArrays[1]))},
    {"m_IntArrays2", &ClassOf<ArrayOf<int32_t>*>, FieldOffset<Wide50>(offsetof(Wide50, m_IntArrays[2]))},
    {"m_IntArrays3", &ClassOf<ArrayOf<int32_t>*>, FieldOffset<Wide50>(offsetof(Wide50, m_IntArrays[3]))},
    {"m_IntArrays4", &ClassOf<ArrayOf<int32_t>*>, FieldOffset<Wide50>(offsetof(Wide50, m_IntArrays[4]))},
};

// Field table of one nesting level: a value and a child. Being a template, it gives each Level<N>
// its own static array with the offsets of that very type.
template<int N>
struct LevelFields
{
    static constexpr FieldDefinition kFields[] = {ORRERY_FIELD(Level<N>, m_Value), ORRERY_FIELD(Level<N>, m_Child)};
};
// Ends the described chain: the ninth level has a value and no child. The specialization has to
// stand before LevelClass<9> is used, since C++ doesn't allow specializing a template after it has
// been instantiated.
template<>
struct LevelFields<9>
{
    static constexpr FieldDefinition kFields[] = {ORRERY_FIELD(Level<9>, m_Value)};
};
// Makes the class entry of one level. The field table is a static member, not a local, so the
// returned definition can go on referring to it. The name is passed by hand and has to fit N:
// LevelClass<3> goes with "Level3", the name by which GameClass finds it.
template<int N>
constexpr ClassDefinition LevelClass(const char* name)
{
    return {.namespaceName = "Game", .name = name, ORRERY_CLASS(Level<N>), .parent = &ClassOf<orrery::Object>,
            .typeAttributes = kSerializable, .fields = LevelFields<N>::kFields};
}

// Entry of a script class: GAME_SCRIPT(Scalars, ...) yields the managed name "Scalars" in
// namespace Game with ScriptBehaviour as parent. The remaining arguments are designated
// initializers, which C++ requires in the order the members are declared, so .fields comes before
// .methods and .methods before .interfaces.
#define GAME_SCRIPT(T, ...) \
    {.namespaceName = "Game", .name = #T, ORRERY_CLASS(T), .parent = &ClassOf<ScriptBehaviour>, __VA_ARGS__}

// Value types, enums and plain classes stand beside the scripts because the scripts use them as
// field types. The parent decides the kind: ValueType or Enum for values, orrery::Object for
// references. FixedInts is public but not serializable, while the BufferHolder around it is.
const ClassDefinition kGameClasses[] = {
    {.namespaceName = "Game", .name = "Mode", ORRERY_CLASS(Mode), .parent = &ClassOf<Enum>,
     .typeAttributes = kTypePublic | kTypeSealed, .fields = kEnumValueField<Mode>},
    {.namespaceName = "Game", .name = "WideMode", ORRERY_CLASS(WideMode), .parent = &ClassOf<Enum>,
     .typeAttributes = kTypePublic | kTypeSealed, .fields = kEnumValueField<WideMode>},
    {.namespaceName = "Game", .name = "FixedInts", ORRERY_CLASS(FixedInts), .parent = &ClassOf<ValueType>,
     .typeAttributes = kTypePublic, .fields = kFixedIntsFields},
    {.namespaceName = "Game", .name = "BufferHolder", ORRERY_CLASS(BufferHolder), .parent = &ClassOf<ValueType>,
     .typeAttributes = kSerializable, .fields = kBufferHolderFields},
    {.namespaceName = "Game", .name = "Point", ORRERY_CLASS(Point), .parent = &ClassOf<ValueType>,
     .typeAttributes = kSerializable, .fields = kPointFields},
    {.namespaceName = "Game", .name = "Item", ORRERY_CLASS(Item), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = kSerializable, .fields = kItemFields, .methods = kItemMethods},
    {.namespaceName = "Game", .name = "Basic", ORRERY_CLASS(Basic), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = kSerializable, .fields = kBasicFields},
    {.namespaceName = "Game", .name = "Derived", ORRERY_CLASS(Derived), .parent = &ClassOf<Basic>,
     .typeAttributes = kSerializable, .fields = kDerivedFields},
    {.namespaceName = "Game", .name = "Holder", ORRERY_CLASS(Holder), .parent = &ClassOf<ValueType>,
     .typeAttributes = kSerializable, .fields = kHolderFields},
    {.namespaceName = "Game", .name = "Slot", ORRERY_CLASS(Slot), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = kSerializable, .fields = kSlotFields},
    GAME_SCRIPT(Scalars, .fields = kScalarsFields),
    GAME_SCRIPT(Extras, .fields = kExtrasFields),
    GAME_SCRIPT(LayoutOld, .fields = kLayoutOldFields),
    GAME_SCRIPT(LayoutNew, .fields = kLayoutNewFields, .methods = kLayoutNewMethods),
    GAME_SCRIPT(Linked, .fields = kLinkedFields),
    GAME_SCRIPT(Collections, .fields = kCollectionsFields),
    GAME_SCRIPT(Selection, .fields = kSelectionFields),
    GAME_SCRIPT(PrivateBag, .fields = kPrivateBagFields, .attributes = kSerializePrivate),
    GAME_SCRIPT(WithBase, .fields = kWithBaseFields),
    GAME_SCRIPT(Callbacks, .fields = kCallbacksFields, .methods = kCallbacksMethods, .interfaces = kReceiver),
    GAME_SCRIPT(References, .fields = kReferencesFields),
    GAME_SCRIPT(Buffers, .fields = kBuffersFields),
    GAME_SCRIPT(Styled, .fields = kStyledFields),
    GAME_SCRIPT(Chain, .fields = kChainFields),
    GAME_SCRIPT(Wide20, .fields = kWide20Fields),
    GAME_SCRIPT(Wide50, .fields = kWide50Fields),
    LevelClass<1>("Level1"),
    LevelClass<2>("Level2"),
    LevelClass<3>("Level3"),
    LevelClass<4>("Level4"),
    LevelClass<5>("Level5"),
    LevelClass<6>("Level6"),
    LevelClass<7>("Level7"),
    LevelClass<8>("Level8"),
    LevelClass<9>("Level9"),
};
#undef GAME_SCRIPT

// This assembly has no classes of its own; the engine types live in the CoreModule assembly. It is
// registered all the same, since the domain also names FenraEngine.dll among its assemblies.
const AssemblyDefinition kEngineAssembly{"FenraEngine", {}};
const AssemblyDefinition kCoreModuleAssembly{"FenraEngine.CoreModule", kCoreModuleClasses};
const AssemblyDefinition kGameAssembly{"Game", kGameClasses};

// The tests' wrapper layer: wrappers live in static storage, where the collector sees them.
constexpr int kMaximumWrappers = 16;
// Entries from s_WrapperCount on are null. Objects in the table stay reachable for the collector
// until ClearTestWrappers runs.
orrery::Object* s_Wrappers[kMaximumWrappers];
int s_WrapperCount = 0;

// The id is kept in the pointer field itself, with no native object behind it: after
// SetTestInstanceID(object, 42) the pointer holds the value 42, and the casts here bring 42 back.
// Such a pointer must not be dereferenced. The wrapper is read without a check, so it must not be
// null.
int32_t WrapperInstanceID(ScriptingObjectPtr wrapper)
{
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(static_cast<EngineObject*>(wrapper)->m_CachedPtr));
}

// Searches in order of registration, so of two wrappers with the same id the first one registered
// wins. Ids are read at lookup, not stored on registration, so an id may be set or changed
// afterwards. An unknown id gives nullptr; a registered wrapper whose pointer field is null
// answers to id 0.
ScriptingObjectPtr WrapperOfInstanceID(int32_t instanceID)
{
    for (int i = 0; i < s_WrapperCount; ++i)
        if (WrapperInstanceID(s_Wrappers[i]) == instanceID)
            return s_Wrappers[i];
    return nullptr;
}

// Object references between the registered test wrappers, by their ids.
class TestWrapperReferences final : public ManagedSerializationService
{
public:
    ScriptingObjectPtr InstanceIDToScriptingObject(int32_t instanceID) override { return WrapperOfInstanceID(instanceID); }
    // Same lookup as above and without a lock, so the table must not be changed while a transfer
    // on another thread may be asking.
    ScriptingObjectPtr InstanceIDToScriptingObjectThreaded(int32_t instanceID) override
    {
        return WrapperOfInstanceID(instanceID);
    }
    int32_t ScriptingWrapperGetInstanceID(ScriptingObjectPtr wrapper) override { return WrapperInstanceID(wrapper); }
};

// Static, so it outlives every domain that installs it; Install and Uninstall are given this same
// object.
TestWrapperReferences s_TestWrapperReferences;

// A single argument, matching the count of 1 passed to ScriptingRuntimeInitialize.
const char* const kArguments[] = {"FenraPlayer"};
}

// Called by the domain's constructor before the runtime is initialized. The JSON module comes from
// the engine's own registration function; its assembly name has to be in the manager's list too,
// as the constructor does.
void RegisterManagedSerializationAssemblies()
{
    RegisterAssembly(kEngineAssembly);
    RegisterAssembly(kCoreModuleAssembly);
    RegisterAssembly(kGameAssembly);
    RegisterEngineJsonModule();
}

// The assembly is looked up with its ".dll" ending, although its definition is named plain "Game".
// The namespace is fixed as well, so GameClass("Point") means Game.Point, and the FenraEngine
// types can't be found this way.
Class* GameClass(const char* name)
{
    return FindScriptingClassInAssembly("Game.dll", "Game", name);
}

// Widening to intptr_t first keeps the sign: -5 becomes a pointer-sized -5, and WrapperInstanceID
// cuts it back to the same -5. This only sets the id; the object can be found by it once
// RegisterTestWrapper has added it.
void SetTestInstanceID(EngineObject* object, int32_t instanceID)
{
    object->m_CachedPtr = reinterpret_cast<void*>(static_cast<intptr_t>(instanceID));
}

// The table takes sixteen wrappers; a further one is dropped without notice, and lookups of its id
// then give nullptr. Duplicates aren't filtered, so registering an object twice uses up two
// entries.
void RegisterTestWrapper(EngineObject* object)
{
    if (s_WrapperCount < kMaximumWrappers)
        s_Wrappers[s_WrapperCount++] = object;
}

// Resetting the count alone would end the lookups but leave the old pointers in static storage,
// where the collector would still see them and keep the objects alive. That is why all sixteen
// entries are nulled.
void ClearTestWrappers()
{
    for (orrery::Object*& wrapper : s_Wrappers)
        wrapper = nullptr;
    s_WrapperCount = 0;
}

// The order matters: assemblies and native classes are registered first, type indices are assigned
// once all classes are known, and only then does the runtime start and the manager get made. The
// native lists and the wrapper table are static, so two domains must not be alive at once.
ManagedSerializationDomain::ManagedSerializationDomain()
{
    RegisterManagedSerializationAssemblies();
    RegisterAllClasses();
    GetClassTypeRegistry().AssignRuntimeTypeIndices();
    ScriptingRuntimeInitialize("Data/Managed", "Data/Managed", 1, kArguments);
    m_Manager = static_cast<ScriptDomainManager*>(::Object::ProduceObject(
        ScriptDomainManager::s_ClassTypeRecord, &ScriptDomainManager::s_ClassTypeRecord, 0, kMemBaseObject,
        kCreateObjectDefault));
    // The names have to be in the list before AwakeAfterLoad runs below, and each one belongs to
    // an assembly registered by RegisterManagedSerializationAssemblies.
    for (const char* name :
         {"FenraEngine.dll", "FenraEngine.CoreModule.dll", "FenraEngine.JSONSerializeModule.dll", "Game.dll"})
        m_Manager->EditAssemblyNames().push_back(core::string(name));
    m_Manager->AwakeAfterLoad(kAwakeAfterLoad);
    // Installed last, when the runtime and manager are up; from here on object references resolve
    // through the test's wrapper table.
    ServiceRegistry::Install<ManagedSerializationService>(s_TestWrapperReferences);
}

// Takes the setup down in roughly the reverse order: first the service, so no more ids are
// resolved, then the wrappers, the manager and the runtime.
ManagedSerializationDomain::~ManagedSerializationDomain()
{
    ServiceRegistry::Uninstall<ManagedSerializationService>(s_TestWrapperReferences);
    ClearTestWrappers();
    DestroyAndFreeObject(m_Manager);
    ScriptingRuntimeCleanup();
    // The native values go only after the runtime, because until its cleanup managed objects may
    // still hold them in m_Ptr. Each list is deleted with the label its values were allocated
    // under.
    for (::AnimationCurve* curve : s_NativeCurves)
        FENRA_DELETE(curve, kMemAnimation);
    for (::GUIStyle* style : s_NativeStyles)
        FENRA_DELETE(style, kMemDefault);
    for (::RectOffset* offset : s_NativeOffsets)
        FENRA_DELETE(offset, kMemDefault);
    // The lists are static and outlive this object. Left filled, they would make the next domain's
    // destructor delete the same pointers again.
    s_NativeCurves.clear();
    s_NativeStyles.clear();
    s_NativeOffsets.clear();
}

// Serializes the object by its actual class, taken from the object itself, so it must not be null.
// The sink writes into the local array, which is then returned to the caller.
dynamic_array<uint8_t> WriteManaged(orrery::Object* object, uint32_t flags)
{
    dynamic_array<uint8_t> bytes(kMemDynamicArray);
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer transfer(flags);
    transfer.GetCachedWriter().InitWrite(sink);
    TransferManagedObject(transfer, kManagedStreamWrite, object, object->GetClass(), nullptr);
    // Has to come before the return: the writer is cached, and this call finishes it, so that the
    // array holds the complete data.
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// Fills an existing object instead of making one. The object's own class directs the reading and
// nothing describes the source layout, so the bytes have to fit that class: LayoutOld bytes can't
// be read into a LayoutNew here. On false the object may already be partly filled. The bytes must
// stay valid for the duration of the call.
bool ReadManaged(orrery::Object* object, const uint8_t* bytes, size_t size, uint32_t flags)
{
    MemoryCacheReader source(bytes, size);
    StreamReadTransfer transfer(flags);
    // The readable range is the whole buffer, from offset 0 to size.
    transfer.GetCachedReader().InitRead(source, 0, size);
    TransferManagedObject(transfer, kManagedStreamRead, object, object->GetClass(), nullptr);
    // The failure state is taken before End closes the reader, so the result speaks of the
    // transfer itself.
    const bool failed = transfer.GetCachedReader().HasFailed();
    transfer.GetCachedReader().End();
    return !failed;
}

// Convenience form for the result of WriteManaged, so a round trip needs no separate pointer and
// size.
bool ReadManaged(orrery::Object* object, const dynamic_array<uint8_t>& bytes, uint32_t flags)
{
    return ReadManaged(object, bytes.data(), bytes.size(), flags);
}
}
