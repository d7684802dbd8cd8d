// Registration tables of the core module's classes.
#include "Runtime/Export/Core/CoreModule.h"

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/AttributeClasses.h"
#include "Runtime/Export/Core/BeforeRenderHelper.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/Component.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/EngineObject.h"
#include "Runtime/Export/Core/Events/EventClasses.h"
#include "Runtime/Export/Core/FenraSynchronizationContext.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Handheld.h"
#include "Runtime/Export/Core/Geometry.h"
#include "Runtime/Export/Core/Input.h"
#include "Runtime/Export/Core/InternalHelpers.h"
#include "Runtime/Export/Core/LayoutMeasure.h"
#include "Runtime/Export/Core/ManagedStreamHelpers.h"
#include "Runtime/Export/Core/NoAllocHelpers.h"
#include "Runtime/Export/Core/Notifications.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Runtime/Export/Core/PropertyName.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Rect.h"
#include "Runtime/Export/Core/RectTransform.h"
#include "Runtime/Export/Core/RenderPipelineManager.h"
#include "Runtime/Export/Core/ScriptableObject.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/Core/StackTraceUtility.h"
#include "Runtime/Export/Core/SystemInfo.h"
#include "Runtime/Export/Core/TextAsset.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/TrackedReference.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Core/UnhandledExceptionHandler.h"
#include "Runtime/Export/Core/AsyncOperation.h"
#include "Runtime/Export/Core/Playables.h"
#include "Runtime/Export/Core/PlayerConnectionClasses.h"
#include "Runtime/Export/Core/Resources.h"
#include "Runtime/Export/Core/SceneManager.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/SetupCoroutine.h"
#include "Runtime/Export/Core/YieldInstructions.h"
#include "Runtime/Export/Animation/AnimationClasses.h"
#include "Runtime/Export/Audio/AudioClasses.h"
#include "Runtime/Export/Physics/PhysicsClasses.h"
#include "Runtime/Export/Network/NetworkClasses.h"
#include "Runtime/Export/Particles/ParticleClasses.h"
#include "Runtime/Export/Camera/CameraClasses.h"
#include "Runtime/Export/Graphics/GraphicsClasses.h"
#include "Runtime/Export/Graphics/MeshRendererClasses.h"
#include "Runtime/Export/Graphics/SpriteClasses.h"

namespace FenraEngine
{
namespace
{
using orrery::ClassOf;
using orrery::FieldDefinition;
using orrery::kFieldPrivate;

// The managed namespace is data here, independent of the C++ one. Nested types such as
// Transform::Enumerator still pass this string and say where they belong through .enclosing. Rows
// in other managed namespaces, such as FenraEngine.Playables or FenraEngineInternal, write their
// string out. Changing this text would rename every class whose row uses it, as far as lookups by
// full name are concerned.
constexpr const char* kNamespace = "FenraEngine";
// Abstract and sealed together are how the CLI marks a C# static class: it can be neither
// instantiated nor derived from. Static classes that are not public cannot use this constant,
// because it includes the public flag; the rows of BeforeRenderHelper and SystemClock combine the
// flags themselves.
constexpr uint32_t kStaticClass = orrery::kTypePublic | orrery::kTypeAbstract | orrery::kTypeSealed;
// For plain value types such as Vector3, Color and Keyframe. Sealed goes with being a value type,
// since nothing can derive from one; the serializable flag is the part that is a choice. Scene,
// Touch and PlayableHandle are registered without it and spell out public and sealed, so using
// this constant there would change what their rows declare.
constexpr uint32_t kSerializableValue = orrery::kTypePublic | orrery::kTypeSealed | orrery::kTypeSerializable;

// ORRERY_FIELD takes the managed name from the C++ member, so renaming the member also renames the
// field for anything that finds it by name. The rows of Component, Behaviour, Transform and
// GameObject list no fields of their own: the pointer belongs to Object's row, and they have it
// through their parent.
const FieldDefinition kObjectFields[] = {ORRERY_FIELD(Object, m_CachedPtr, kFieldPrivate)};
// Without a third argument an entry keeps the definition's default access; fields that are private
// or internal to managed code pass kFieldPrivate or kFieldAssembly. The vector and quaternion
// tables that follow work the same way, with one entry for each component.
const FieldDefinition kVector2Fields[] = {ORRERY_FIELD(Vector2, x), ORRERY_FIELD(Vector2, y)};
const FieldDefinition kVector3Fields[] = {ORRERY_FIELD(Vector3, x), ORRERY_FIELD(Vector3, y), ORRERY_FIELD(Vector3, z)};
const FieldDefinition kVector4Fields[] = {ORRERY_FIELD(Vector4, x), ORRERY_FIELD(Vector4, y), ORRERY_FIELD(Vector4, z),
                                          ORRERY_FIELD(Vector4, w)};
// The components have the names of Vector4's, but a table describes the members of one C++ type,
// so the quaternion needs its own entries instead of sharing that table.
const FieldDefinition kQuaternionFields[] = {ORRERY_FIELD(Quaternion, x), ORRERY_FIELD(Quaternion, y),
                                             ORRERY_FIELD(Quaternion, z), ORRERY_FIELD(Quaternion, w)};
// Private entries let managed code carry a State around without naming its words. The class row
// nests the type in Random and marks it serializable, so all four words belong in the table: a
// copy made field by field from it would otherwise be incomplete.
const FieldDefinition kStateFields[] = {ORRERY_FIELD(Random::State, s0, kFieldPrivate), ORRERY_FIELD(Random::State, s1, kFieldPrivate),
                                        ORRERY_FIELD(Random::State, s2, kFieldPrivate), ORRERY_FIELD(Random::State, s3, kFieldPrivate)};

// Color borrows Vector4 for its hash code and for ==, but managed code sees it as a type of its
// own, with r, g, b and a in place of x, y, z and w.
const FieldDefinition kColorFields[] = {ORRERY_FIELD(Color, r), ORRERY_FIELD(Color, g), ORRERY_FIELD(Color, b),
                                        ORRERY_FIELD(Color, a)};
// The channel names are Color's, but the members are bytes: counted from the start of the value,
// they lie at offsets 0, 1, 2 and 3, where Color's floats lie at 0, 4, 8 and 12. The entries must
// therefore name Color32, as Color's offsets would reach past the four bytes.
const FieldDefinition kColor32Fields[] = {ORRERY_FIELD(Color32, r), ORRERY_FIELD(Color32, g), ORRERY_FIELD(Color32, b),
                                          ORRERY_FIELD(Color32, a)};
// The colour is a registered value type stored in place: it fills bytes 0 to 15 and time follows
// at 16, which makes the 20 bytes the header asserts. Arrays of these keys go to native code in
// Gradient::SetKeys, so a new member would change the element size there as well as this table.
const FieldDefinition kColorKeyFields[] = {ORRERY_FIELD(GradientColorKey, color), ORRERY_FIELD(GradientColorKey, time)};
// Two floats, 8 bytes for each element. The alpha keys carry their own times because SetKeys takes
// them as an array separate from the colour keys.
const FieldDefinition kAlphaKeyFields[] = {ORRERY_FIELD(GradientAlphaKey, alpha), ORRERY_FIELD(GradientAlphaKey, time)};
// The pointer is the whole managed state of a Gradient. The class row pairs this table with
// kClassHasFinalizer, since Gradient::Finalize makes the native clean-up call for the value behind
// the pointer: the field and the flag belong together.
const FieldDefinition kHandleFields[] = {ORRERY_FIELD(Gradient, m_Ptr, kFieldPrivate)};
// The same pairing as for Gradient: a private native pointer here, and the finalizer flag in the
// class row.
const FieldDefinition kCurveFields[] = {ORRERY_FIELD(AnimationCurve, m_Ptr, kFieldPrivate)};
// The public constructors of the classes that own a native value: a field the
// serializer makes with `new` gets its native value as a script's `new` does.
template<class T, class... Parameters>
constexpr orrery::MethodDefinition PublicConstructor()
{
    // The cast picks the one Construct overload with exactly these parameters, and because the
    // pointer is a template argument the choice is made while compiling: asking for a constructor
    // the class does not declare is a compile error. Construct is an ordinary C++ method, so the
    // name \".ctor\" and the two special-name flags are what make it a constructor in managed
    // terms. PublicConstructor<Gradient>() has an empty parameter pack and selects Construct().
    return orrery::DefineMethod<static_cast<void (T::*)(Parameters...)>(&T::Construct)>(
        ".ctor", orrery::kMethodPublic | orrery::kMethodSpecialName | orrery::kMethodRTSpecialName);
}
// Holds just the parameterless constructor, which is what creating a Gradient through the runtime
// needs. Gradient's other methods have no entry, so a method that is to be found by name has to be
// added here as well as to the class.
const orrery::MethodDefinition kGradientMethods[] = {PublicConstructor<Gradient>()};
// Two constructors share the name \".ctor\" and differ in signature: one takes nothing, the other
// an array of keys. get_length is not overloaded, so the plain macro can take its address without
// a cast.
const orrery::MethodDefinition kCurveMethods[] = {PublicConstructor<AnimationCurve>(),
                                                  PublicConstructor<AnimationCurve, orrery::ArrayOf<Keyframe>*>(),
                                                  ORRERY_METHOD(AnimationCurve, get_length)};
// The second constructor takes four integers, so the pack repeats int32_t four times; the number
// and types must match the Construct overload exactly, as no conversions apply when a member
// function's address is taken.
const orrery::MethodDefinition kRectOffsetMethods[] = {
    PublicConstructor<RectOffset>(), PublicConstructor<RectOffset, int32_t, int32_t, int32_t, int32_t>()};
// RectOffset keeps a second private field beside its native pointer. Like Gradient, its class row
// sets the finalizer flag.
const FieldDefinition kRectOffsetFields[] = {ORRERY_FIELD(RectOffset, m_Ptr, kFieldPrivate),
                                             ORRERY_FIELD(RectOffset, m_SourceStyle, kFieldPrivate)};
// Value-type fields under their managed names.
template<class T>
constexpr FieldDefinition NamedField(const char* name, orrery::ClassResolver type, size_t offset)
{
    // Builds an entry whose managed name differs from the C++ member's. Callers pass a plain
    // offsetof and FieldOffset<T> adjusts it for T, so the object header must not be added by hand
    // as well. The type is given apart from the member and nothing here compares the two: when a
    // member's type changes, its ClassOf argument has to change with it.
    return {name, type, orrery::FieldOffset<T>(offset)};
}
// The C++ names say what is stored, the smaller edges, while the managed names are the shorter x
// and y. Because the strings are written out, a member can be renamed in C++ without changing what
// managed code sees; changing a string is the step that breaks lookups by name.
const FieldDefinition kRectFields[] = {
    NamedField<Rect>("x", &ClassOf<float>, offsetof(Rect, m_XMin)),
    NamedField<Rect>("y", &ClassOf<float>, offsetof(Rect, m_YMin)),
    NamedField<Rect>("width", &ClassOf<float>, offsetof(Rect, m_Width)),
    NamedField<Rect>("height", &ClassOf<float>, offsetof(Rect, m_Height)),
};
// Both entries are whole Vector3 values stored in place, so the type argument is ClassOf<Vector3>
// and one entry covers three floats. A reader that wants a single coordinate goes on through
// Vector3's own fields.
const FieldDefinition kBoundsFields[] = {NamedField<Bounds>("center", &ClassOf<Vector3>, offsetof(Bounds, m_Center)),
                                         NamedField<Bounds>("extents", &ClassOf<Vector3>, offsetof(Bounds, m_Extents))};
// The mask is one 32-bit integer, known to managed code as value and to C++ as m_Mask.
const FieldDefinition kLayerMaskFields[] = {NamedField<LayerMask>("value", &ClassOf<int32_t>, offsetof(LayerMask, m_Mask))};
// Four floats, each under the member's name without its prefix and with a small first letter:
// m_InTangent becomes inTangent. The key array that AnimationCurve's second constructor takes has
// this type as its element.
const FieldDefinition kKeyframeFields[] = {
    NamedField<Keyframe>("time", &ClassOf<float>, offsetof(Keyframe, m_Time)),
    NamedField<Keyframe>("value", &ClassOf<float>, offsetof(Keyframe, m_Value)),
    NamedField<Keyframe>("inTangent", &ClassOf<float>, offsetof(Keyframe, m_InTangent)),
    NamedField<Keyframe>("outTangent", &ClassOf<float>, offsetof(Keyframe, m_OutTangent)),
};
// The direction is registered as stored; the table describes memory only and says nothing about
// whether the vector has unit length.
const FieldDefinition kRayFields[] = {NamedField<Ray>("origin", &ClassOf<Vector3>, offsetof(Ray, m_Origin)),
                                      NamedField<Ray>("direction", &ClassOf<Vector3>, offsetof(Ray, m_Direction))};
// The entries have different types, a Vector3 and a float, so the offset of distance depends on
// the size of the vector before it. Taking it with offsetof keeps it right if the structure
// changes.
const FieldDefinition kPlaneFields[] = {NamedField<Plane>("normal", &ClassOf<Vector3>, offsetof(Plane, m_Normal)),
                                        NamedField<Plane>("distance", &ClassOf<float>, offsetof(Plane, m_Distance))};
// The integer id is private, and the text form is what the type offers by name, through the
// ToString entry in its method table. Its class row is public and sealed but not serializable,
// unlike the rows of the geometric values above.
const FieldDefinition kPropertyNameFields[] = {ORRERY_FIELD(PropertyName, id, kFieldPrivate)};
// Assembly access is C#'s internal: code in the same managed assembly may use the pointer, scripts
// may not. The private fields in the other tables are narrower still, visible to their own class
// alone.
const FieldDefinition kTrackedReferenceFields[] = {ORRERY_FIELD(TrackedReference, m_Ptr, orrery::kFieldAssembly)};
// Stored as a start and a length, not as two ends: a range starting at 5 with length 3 holds 5 and
// 3 here, and no field holds its end.
const FieldDefinition kRangeIntFields[] = {ORRERY_FIELD(RangeInt, start), ORRERY_FIELD(RangeInt, length)};
// The type lives in the C++ namespace CSSLayout, and its class row gives the matching managed
// namespace as a string. The macro needs the qualified C++ name, while the managed field names
// stay width and height.
const FieldDefinition kMeasuredSizeFields[] = {ORRERY_FIELD(CSSLayout::MeasuredSize, width),
                                               ORRERY_FIELD(CSSLayout::MeasuredSize, height)};
// A static field's offset is counted from the start of the class's Statics structure, not from an
// object. The class row must therefore give both this table, as .staticFields, and
// sizeof(Statics), as .staticSize, so that there is storage for the offset to point into. The
// static flag is passed explicitly along with the access.
const FieldDefinition kNativeStaticFields[] = {ORRERY_STATIC_FIELD(CSSLayout::Native::Statics, s_MeasureFunctions, kFieldPrivate | orrery::kFieldStatic)};

// The ToString of each value type, which the class library's formatting calls for its boxes.
// The value types' public members; ToString is also what the class library's formatting calls for their boxes.
const orrery::MethodDefinition kVector2Methods[] = {
    ORRERY_METHOD(Vector2, ToString),          ORRERY_METHOD(Vector2, Equals),
    ORRERY_METHOD(Vector2, GetHashCode),       ORRERY_METHOD(Vector2, get_Item),
    ORRERY_METHOD(Vector2, set_Item),          ORRERY_METHOD(Vector2, get_magnitude),
    ORRERY_METHOD(Vector2, get_sqrMagnitude),  ORRERY_METHOD(Vector2, get_normalized),
    ORRERY_METHOD(Vector2, Normalize),         ORRERY_METHOD(Vector2, Lerp),
    ORRERY_METHOD(Vector2, Scale),             ORRERY_METHOD(Vector2, Dot),
    ORRERY_METHOD(Vector2, Angle),             ORRERY_METHOD(Vector2, Distance),
    ORRERY_METHOD(Vector2, get_zero),          ORRERY_METHOD(Vector2, get_one),
    ORRERY_METHOD(Vector2, get_up),            ORRERY_METHOD(Vector2, get_down),
    ORRERY_METHOD(Vector2, get_left),          ORRERY_METHOD(Vector2, get_right),
    ORRERY_METHOD(Vector2, get_positiveInfinity), ORRERY_METHOD(Vector2, get_negativeInfinity),
};
// Normalize and Scale each exist as an instance method that returns nothing and changes the vector
// in place, and as a static one that returns a new vector. The name of an overloaded function has
// no single address, so each entry casts to the wanted signature: a member pointer for the
// instance form, a plain function pointer for the static one. The other methods go through the
// short macro, which works only while their names are not overloaded.
const orrery::MethodDefinition kVector3Methods[] = {
    ORRERY_METHOD(Vector3, ToString),
    ORRERY_METHOD(Vector3, Equals),
    ORRERY_METHOD(Vector3, GetHashCode),
    ORRERY_METHOD(Vector3, get_Item),
    ORRERY_METHOD(Vector3, set_Item),
    ORRERY_METHOD(Vector3, get_magnitude),
    ORRERY_METHOD(Vector3, get_sqrMagnitude),
    ORRERY_METHOD(Vector3, get_normalized),
    ORRERY_METHOD_NAMED("Normalize", static_cast<void (Vector3::*)()>(&Vector3::Normalize)),
    ORRERY_METHOD_NAMED("Normalize", static_cast<Vector3 (*)(Vector3)>(&Vector3::Normalize)),
    ORRERY_METHOD_NAMED("Scale", static_cast<void (Vector3::*)(Vector3)>(&Vector3::Scale)),
    ORRERY_METHOD_NAMED("Scale", static_cast<Vector3 (*)(Vector3, Vector3)>(&Vector3::Scale)),
    ORRERY_METHOD(Vector3, Lerp),
    ORRERY_METHOD(Vector3, MoveTowards),
    ORRERY_METHOD(Vector3, Cross),
    ORRERY_METHOD(Vector3, Reflect),
    ORRERY_METHOD(Vector3, Dot),
    ORRERY_METHOD(Vector3, Angle),
    ORRERY_METHOD(Vector3, Distance),
    ORRERY_METHOD(Vector3, Magnitude),
    ORRERY_METHOD(Vector3, SqrMagnitude),
    ORRERY_METHOD(Vector3, Min),
    ORRERY_METHOD(Vector3, Max),
    ORRERY_METHOD(Vector3, get_zero),
    ORRERY_METHOD(Vector3, get_one),
    ORRERY_METHOD(Vector3, get_forward),
    ORRERY_METHOD(Vector3, get_back),
    ORRERY_METHOD(Vector3, get_up),
    ORRERY_METHOD(Vector3, get_down),
    ORRERY_METHOD(Vector3, get_left),
    ORRERY_METHOD(Vector3, get_right),
    ORRERY_METHOD(Vector3, get_positiveInfinity),
    ORRERY_METHOD(Vector3, get_negativeInfinity),
};
// get_sqrMagnitude is a property getter and SqrMagnitude a method with its own name, so no entry
// here needs a cast. The table has no get_magnitude, get_normalized or Distance, unlike those of
// the smaller vectors, so copying lines from them means checking what Vector4 itself declares.
const orrery::MethodDefinition kVector4Methods[] = {
    ORRERY_METHOD(Vector4, ToString),         ORRERY_METHOD(Vector4, Equals),
    ORRERY_METHOD(Vector4, GetHashCode),      ORRERY_METHOD(Vector4, get_Item),
    ORRERY_METHOD(Vector4, set_Item),         ORRERY_METHOD(Vector4, get_sqrMagnitude),
    ORRERY_METHOD(Vector4, Dot),              ORRERY_METHOD(Vector4, SqrMagnitude),
    ORRERY_METHOD(Vector4, get_zero),         ORRERY_METHOD(Vector4, get_one),
    ORRERY_METHOD(Vector4, get_positiveInfinity), ORRERY_METHOD(Vector4, get_negativeInfinity),
};
// Both entries of a pair carry the same name, and only the signature tells them apart: Euler takes
// three floats or one Vector3, LookRotation one vector or two. The cast also pins the signature,
// so when an overload's parameters change in Quaternion, the line stops compiling instead of
// quietly registering another function.
const orrery::MethodDefinition kQuaternionMethods[] = {
    ORRERY_METHOD(Quaternion, ToString),
    ORRERY_METHOD(Quaternion, Equals),
    ORRERY_METHOD(Quaternion, GetHashCode),
    ORRERY_METHOD(Quaternion, get_identity),
    ORRERY_METHOD(Quaternion, get_eulerAngles),
    ORRERY_METHOD(Quaternion, AngleAxis),
    ORRERY_METHOD(Quaternion, FromToRotation),
    ORRERY_METHOD_NAMED("LookRotation", static_cast<Quaternion (*)(Vector3, Vector3)>(&Quaternion::LookRotation)),
    ORRERY_METHOD_NAMED("LookRotation", static_cast<Quaternion (*)(Vector3)>(&Quaternion::LookRotation)),
    ORRERY_METHOD(Quaternion, Slerp),
    ORRERY_METHOD(Quaternion, Lerp),
    ORRERY_METHOD(Quaternion, Inverse),
    ORRERY_METHOD_NAMED("Euler", static_cast<Quaternion (*)(float, float, float)>(&Quaternion::Euler)),
    ORRERY_METHOD_NAMED("Euler", static_cast<Quaternion (*)(Vector3)>(&Quaternion::Euler)),
    ORRERY_METHOD(Quaternion, Dot),
};
// const is part of a member function's type, so the casts for get_Item must repeat it: without it
// no declared overload would match. One form takes a single index, the other two. The static
// makers, such as TRS and get_identity, stand in the same table as the instance methods.
const orrery::MethodDefinition kMatrix4x4Methods[] = {
    ORRERY_METHOD(Matrix4x4, ToString),
    ORRERY_METHOD(Matrix4x4, Equals),
    ORRERY_METHOD(Matrix4x4, GetHashCode),
    ORRERY_METHOD(Matrix4x4, get_zero),
    ORRERY_METHOD(Matrix4x4, get_identity),
    ORRERY_METHOD(Matrix4x4, TRS),
    ORRERY_METHOD(Matrix4x4, Scale),
    ORRERY_METHOD_NAMED("get_Item", static_cast<float (Matrix4x4::*)(int32_t) const>(&Matrix4x4::get_Item)),
    ORRERY_METHOD_NAMED("get_Item", static_cast<float (Matrix4x4::*)(int32_t, int32_t) const>(&Matrix4x4::get_Item)),
    ORRERY_METHOD(Matrix4x4, GetColumn),
    ORRERY_METHOD(Matrix4x4, MultiplyPoint),
    ORRERY_METHOD(Matrix4x4, MultiplyPoint3x4),
    ORRERY_METHOD(Matrix4x4, MultiplyVector),
};
// HSVToRGB has two entries because the three-argument form, which passes hdr = true, is a function
// of its own and not a default argument. get_gray and get_grey return equal colours, yet both are
// needed, since a lookup by name finds only the spelling it asks for. The arithmetic and
// comparison operators are free functions in the header and have no entries.
const orrery::MethodDefinition kColorMethods[] = {
    ORRERY_METHOD(Color, ToString),
    ORRERY_METHOD(Color, Equals),
    ORRERY_METHOD(Color, GetHashCode),
    ORRERY_METHOD(Color, Lerp),
    ORRERY_METHOD(Color, RGBToHSV),
    ORRERY_METHOD_NAMED("HSVToRGB", static_cast<Color (*)(float, float, float)>(&Color::HSVToRGB)),
    ORRERY_METHOD_NAMED("HSVToRGB", static_cast<Color (*)(float, float, float, bool)>(&Color::HSVToRGB)),
    ORRERY_METHOD(Color, get_red),
    ORRERY_METHOD(Color, get_green),
    ORRERY_METHOD(Color, get_blue),
    ORRERY_METHOD(Color, get_white),
    ORRERY_METHOD(Color, get_black),
    ORRERY_METHOD(Color, get_yellow),
    ORRERY_METHOD(Color, get_cyan),
    ORRERY_METHOD(Color, get_magenta),
    ORRERY_METHOD(Color, get_gray),
    ORRERY_METHOD(Color, get_grey),
    ORRERY_METHOD(Color, get_clear),
};
// Only the text form is here. The conversions to and from Color are a C++ constructor and a
// conversion operator, not named methods, so nothing in this table stands for them.
const orrery::MethodDefinition kColor32Methods[] = {ORRERY_METHOD(Color32, ToString)};
// ColorText's row, by contrast, names no method table: that class is registered as a type, and its
// FormatRGBA32 is not found by name through it.
const orrery::MethodDefinition kColorUtilityMethods[] = {ORRERY_METHOD(ColorUtility, ToHtmlStringRGBA)};
// Properties are registered as the get_ and set_ methods that C# turns them into. The position,
// size, center, min and max properties have only getters here, while x, y, width, height and the
// four edges have both halves. Contains differs by the vector type and Overlaps by an extra bool,
// and as all four are const, the casts have to say so.
const orrery::MethodDefinition kRectMethods[] = {
    ORRERY_METHOD(Rect, ToString),
    ORRERY_METHOD(Rect, Equals),
    ORRERY_METHOD(Rect, GetHashCode),
    ORRERY_METHOD(Rect, get_zero),
    ORRERY_METHOD(Rect, MinMaxRect),
    ORRERY_METHOD(Rect, get_x),
    ORRERY_METHOD(Rect, set_x),
    ORRERY_METHOD(Rect, get_y),
    ORRERY_METHOD(Rect, set_y),
    ORRERY_METHOD(Rect, get_width),
    ORRERY_METHOD(Rect, set_width),
    ORRERY_METHOD(Rect, get_height),
    ORRERY_METHOD(Rect, set_height),
    ORRERY_METHOD(Rect, get_position),
    ORRERY_METHOD(Rect, get_size),
    ORRERY_METHOD(Rect, get_center),
    ORRERY_METHOD(Rect, get_min),
    ORRERY_METHOD(Rect, get_max),
    ORRERY_METHOD(Rect, get_xMin),
    ORRERY_METHOD(Rect, set_xMin),
    ORRERY_METHOD(Rect, get_yMin),
    ORRERY_METHOD(Rect, set_yMin),
    ORRERY_METHOD(Rect, get_xMax),
    ORRERY_METHOD(Rect, set_xMax),
    ORRERY_METHOD(Rect, get_yMax),
    ORRERY_METHOD(Rect, set_yMax),
    ORRERY_METHOD_NAMED("Contains", static_cast<bool (Rect::*)(Vector2) const>(&Rect::Contains)),
    ORRERY_METHOD_NAMED("Contains", static_cast<bool (Rect::*)(Vector3) const>(&Rect::Contains)),
    ORRERY_METHOD_NAMED("Overlaps", static_cast<bool (Rect::*)(Rect) const>(&Rect::Overlaps)),
    ORRERY_METHOD_NAMED("Overlaps", static_cast<bool (Rect::*)(Rect, bool) const>(&Rect::Overlaps)),
};
// Mathf's statics; its constants (Rad2Deg, Deg2Rad, Epsilon) are compile-time values, not static fields.
const orrery::MethodDefinition kMathfMethods[] = {
    ORRERY_METHOD(Mathf, Sin),
    ORRERY_METHOD(Mathf, Cos),
    ORRERY_METHOD(Mathf, Tan),
    ORRERY_METHOD(Mathf, Asin),
    ORRERY_METHOD(Mathf, Acos),
    ORRERY_METHOD(Mathf, Atan),
    ORRERY_METHOD(Mathf, Atan2),
    ORRERY_METHOD(Mathf, Sqrt),
    ORRERY_METHOD_NAMED("Abs", static_cast<float (*)(float)>(&Mathf::Abs)),
    ORRERY_METHOD_NAMED("Abs", static_cast<int32_t (*)(int32_t)>(&Mathf::Abs)),
    ORRERY_METHOD_NAMED("Min", static_cast<float (*)(float, float)>(&Mathf::Min)),
    ORRERY_METHOD_NAMED("Min", static_cast<int32_t (*)(int32_t, int32_t)>(&Mathf::Min)),
    ORRERY_METHOD_NAMED("Min", static_cast<float (*)(orrery::ArrayOf<float>*)>(&Mathf::Min)),
    ORRERY_METHOD_NAMED("Max", static_cast<float (*)(float, float)>(&Mathf::Max)),
    ORRERY_METHOD_NAMED("Max", static_cast<int32_t (*)(int32_t, int32_t)>(&Mathf::Max)),
    ORRERY_METHOD_NAMED("Max", static_cast<float (*)(orrery::ArrayOf<float>*)>(&Mathf::Max)),
    ORRERY_METHOD(Mathf, Pow),
    ORRERY_METHOD_NAMED("Log", static_cast<float (*)(float, float)>(&Mathf::Log)),
    ORRERY_METHOD_NAMED("Log", static_cast<float (*)(float)>(&Mathf::Log)),
    ORRERY_METHOD(Mathf, Ceil),
    ORRERY_METHOD(Mathf, Floor),
    ORRERY_METHOD(Mathf, Round),
    ORRERY_METHOD(Mathf, CeilToInt),
    ORRERY_METHOD(Mathf, FloorToInt),
    ORRERY_METHOD(Mathf, RoundToInt),
    ORRERY_METHOD(Mathf, Sign),
    ORRERY_METHOD_NAMED("Clamp", static_cast<float (*)(float, float, float)>(&Mathf::Clamp)),
    ORRERY_METHOD_NAMED("Clamp", static_cast<int32_t (*)(int32_t, int32_t, int32_t)>(&Mathf::Clamp)),
    ORRERY_METHOD(Mathf, Clamp01),
    ORRERY_METHOD(Mathf, Lerp),
    ORRERY_METHOD(Mathf, LerpUnclamped),
    ORRERY_METHOD(Mathf, MoveTowards),
    ORRERY_METHOD(Mathf, SmoothStep),
    ORRERY_METHOD(Mathf, Approximately),
    ORRERY_METHOD(Mathf, SmoothDamp),
    ORRERY_METHOD(Mathf, Repeat),
    ORRERY_METHOD(Mathf, PingPong),
    ORRERY_METHOD(Mathf, InverseLerp),
    ORRERY_METHOD(Mathf, DeltaAngle),
    ORRERY_METHOD(Mathf, GammaToLinearSpace),
    ORRERY_METHOD(Mathf, PerlinNoise),
};
// For this type, as for Ray, Plane and PropertyName, ToString is the one method listed: it serves
// the formatting of boxed values. Their other methods are not reachable by name through these
// tables.
const orrery::MethodDefinition kBoundsMethods[] = {ORRERY_METHOD(Bounds, ToString)};
const orrery::MethodDefinition kRayMethods[] = {ORRERY_METHOD(Ray, ToString)};
const orrery::MethodDefinition kPlaneMethods[] = {ORRERY_METHOD(Plane, ToString)};
const orrery::MethodDefinition kPropertyNameMethods[] = {ORRERY_METHOD(PropertyName, ToString)};
// The three small tables for the FenraEngineInternal helpers hold one method each and are used by
// rows marked as static classes. The managed namespace of those rows is also FenraEngineInternal,
// so a lookup with FenraEngine as namespace does not find them.
const orrery::MethodDefinition kMethodInfoExtensionsMethods[] = {
    ORRERY_METHOD(FenraEngineInternal::MethodInfoExtensions, CreateDelegate)};
// Goes the opposite way from the CreateDelegate entries beside it, from a delegate to its method.
// The C++ class name has to be qualified, since FenraEngineInternal is not one of the names
// brought in by a using declaration.
const orrery::MethodDefinition kDelegateExtensionsMethods[] = {ORRERY_METHOD(FenraEngineInternal::DelegateExtensions, GetMethodInfo)};
// CreateDelegate is also the name of the entry in the MethodInfoExtensions table. The two do not
// collide, because a method name is looked up within its class.
const orrery::MethodDefinition kDelegateFactoryMethods[] = {ORRERY_METHOD(FenraEngineInternal::DelegateFactory, CreateDelegate)};
// Game objects, components and scriptable objects: what scripts and stored calls find by name.
using orrery::ReflectionType;
// These are the forms that take a ReflectionType. A template such as GetComponent<T> has no single
// address, so it cannot have an entry, and its overloads are the reason the plain ones are cast.
// The shorter forms of SendMessage and BroadcastMessage are listed separately because each is a
// C++ function of its own that fills in the missing arguments: a lookup for one argument must find
// a one-argument method. An overload added to the header needs its own line here.
const orrery::MethodDefinition kComponentMethods[] = {
    ORRERY_METHOD(Component, get_transform),
    ORRERY_METHOD(Component, get_gameObject),
    ORRERY_METHOD_NAMED("GetComponent", static_cast<Component* (Component::*)(ReflectionType*)>(&Component::GetComponent)),
    ORRERY_METHOD_NAMED("GetComponentInChildren",
                        static_cast<Component* (Component::*)(ReflectionType*, bool)>(&Component::GetComponentInChildren)),
    ORRERY_METHOD_NAMED("GetComponentsInChildren",
                        static_cast<orrery::ArrayOf<Component*>* (Component::*)(ReflectionType*)>(&Component::GetComponentsInChildren)),
    ORRERY_METHOD_NAMED("GetComponentsInChildren",
                        static_cast<orrery::ArrayOf<Component*>* (Component::*)(ReflectionType*, bool)>(&Component::GetComponentsInChildren)),
    ORRERY_METHOD_NAMED("GetComponentInParent",
                        static_cast<Component* (Component::*)(ReflectionType*)>(&Component::GetComponentInParent)),
    ORRERY_METHOD_NAMED("GetComponents",
                        static_cast<void (Component::*)(ReflectionType*, orrery::List<Component*>*)>(&Component::GetComponents)),
    ORRERY_METHOD(Component, get_tag),
    ORRERY_METHOD(Component, set_tag),
    ORRERY_METHOD(Component, CompareTag),
    ORRERY_METHOD_NAMED("SendMessage",
                        static_cast<void (Component::*)(orrery::String*, orrery::Object*, SendMessageOptions)>(&Component::SendMessage)),
    ORRERY_METHOD_NAMED("SendMessage", static_cast<void (Component::*)(orrery::String*)>(&Component::SendMessage)),
    ORRERY_METHOD_NAMED("SendMessage", static_cast<void (Component::*)(orrery::String*, SendMessageOptions)>(&Component::SendMessage)),
    ORRERY_METHOD_NAMED("BroadcastMessage", static_cast<void (Component::*)(orrery::String*, orrery::Object*, SendMessageOptions)>(
                                                &Component::BroadcastMessage)),
    ORRERY_METHOD_NAMED("BroadcastMessage",
                        static_cast<void (Component::*)(orrery::String*, orrery::Object*)>(&Component::BroadcastMessage)),
    ORRERY_METHOD_NAMED("BroadcastMessage", static_cast<void (Component::*)(orrery::String*)>(&Component::BroadcastMessage)),
    ORRERY_METHOD_NAMED("BroadcastMessage",
                        static_cast<void (Component::*)(orrery::String*, SendMessageOptions)>(&Component::BroadcastMessage)),
};
// Scripts reach these without entries of their own: ScriptBehaviour's row names Behaviour as
// parent, Behaviour's names Component and Component's names Object. A stored call that sets
// enabled on a script therefore ends at this table.
const orrery::MethodDefinition kBehaviourMethods[] = {ORRERY_METHOD(Behaviour, get_enabled), ORRERY_METHOD(Behaviour, set_enabled),
                                                      ORRERY_METHOD(Behaviour, get_isActiveAndEnabled)};
// Resembles Component's table but is not a copy. GetComponents returns an array here and fills a
// caller's list there; SendMessage has four forms here and three there, BroadcastMessage two here
// and four there. An entry compiles only if GameObject itself declares that signature. Find and
// FindGameObjectWithTag sit beside the instance methods, and AddComponent appears only in its form
// with a type argument.
const orrery::MethodDefinition kGameObjectMethods[] = {
    ORRERY_METHOD(GameObject, get_transform),
    ORRERY_METHOD(GameObject, get_gameObject),
    ORRERY_METHOD(GameObject, get_layer),
    ORRERY_METHOD(GameObject, set_layer),
    ORRERY_METHOD(GameObject, SetActive),
    ORRERY_METHOD(GameObject, get_activeSelf),
    ORRERY_METHOD(GameObject, get_activeInHierarchy),
    ORRERY_METHOD(GameObject, set_isStatic),
    ORRERY_METHOD(GameObject, get_tag),
    ORRERY_METHOD(GameObject, set_tag),
    ORRERY_METHOD(GameObject, CompareTag),
    ORRERY_METHOD(GameObject, FindGameObjectWithTag),
    ORRERY_METHOD(GameObject, Find),
    ORRERY_METHOD_NAMED("AddComponent", static_cast<Component* (GameObject::*)(ReflectionType*)>(&GameObject::AddComponent)),
    ORRERY_METHOD_NAMED("GetComponent", static_cast<Component* (GameObject::*)(ReflectionType*)>(&GameObject::GetComponent)),
    ORRERY_METHOD_NAMED("GetComponentInChildren",
                        static_cast<Component* (GameObject::*)(ReflectionType*, bool)>(&GameObject::GetComponentInChildren)),
    ORRERY_METHOD_NAMED("GetComponentInParent",
                        static_cast<Component* (GameObject::*)(ReflectionType*)>(&GameObject::GetComponentInParent)),
    ORRERY_METHOD_NAMED("GetComponents",
                        static_cast<orrery::ArrayOf<Component*>* (GameObject::*)(ReflectionType*)>(&GameObject::GetComponents)),
    ORRERY_METHOD_NAMED("GetComponentsInChildren", static_cast<orrery::ArrayOf<Component*>* (GameObject::*)(ReflectionType*, bool)>(
                                                       &GameObject::GetComponentsInChildren)),
    ORRERY_METHOD_NAMED("SendMessage", static_cast<void (GameObject::*)(orrery::String*, orrery::Object*, SendMessageOptions)>(
                                           &GameObject::SendMessage)),
    ORRERY_METHOD_NAMED("SendMessage", static_cast<void (GameObject::*)(orrery::String*, orrery::Object*)>(&GameObject::SendMessage)),
    ORRERY_METHOD_NAMED("SendMessage", static_cast<void (GameObject::*)(orrery::String*)>(&GameObject::SendMessage)),
    ORRERY_METHOD_NAMED("SendMessage",
                        static_cast<void (GameObject::*)(orrery::String*, SendMessageOptions)>(&GameObject::SendMessage)),
    ORRERY_METHOD_NAMED("BroadcastMessage", static_cast<void (GameObject::*)(orrery::String*, orrery::Object*, SendMessageOptions)>(
                                                &GameObject::BroadcastMessage)),
    ORRERY_METHOD_NAMED("BroadcastMessage", static_cast<void (GameObject::*)(orrery::String*)>(&GameObject::BroadcastMessage)),
};
// The constructor is run by CreateInstance on the object it made, and by a plain managed construction.
const orrery::MethodDefinition kScriptableObjectMethods[] = {
    ORRERY_CONSTRUCTOR(ScriptableObject, Construct),
    ORRERY_METHOD_NAMED("CreateInstance", static_cast<ScriptableObject* (*)(ReflectionType*)>(&ScriptableObject::CreateInstance))};
// GetString exists with and without a second string, so both entries are cast. GetInt and GetFloat
// use the short macro, which needs an unambiguous name: giving either of them an overload in the
// class would stop its line from compiling until it, too, is written with a cast.
const orrery::MethodDefinition kPlayerPrefsMethods[] = {
    ORRERY_METHOD(PlayerPrefs, SetInt),
    ORRERY_METHOD(PlayerPrefs, SetFloat),
    ORRERY_METHOD(PlayerPrefs, SetString),
    ORRERY_METHOD(PlayerPrefs, GetInt),
    ORRERY_METHOD(PlayerPrefs, GetFloat),
    ORRERY_METHOD_NAMED("GetString", static_cast<orrery::String* (*)(orrery::String*)>(&PlayerPrefs::GetString)),
    ORRERY_METHOD_NAMED("GetString", static_cast<orrery::String* (*)(orrery::String*, orrery::String*)>(&PlayerPrefs::GetString)),
    ORRERY_METHOD(PlayerPrefs, HasKey),
    ORRERY_METHOD(PlayerPrefs, DeleteKey),
    ORRERY_METHOD(PlayerPrefs, DeleteAll),
    ORRERY_METHOD(PlayerPrefs, Save),
};
// ToString is flagged virtual because it overrides the method every managed object has, so a
// caller that holds only an Object reference gets the asset's version. The flags argument replaces
// the macro's default as a whole, which is why public has to be repeated.
const orrery::MethodDefinition kTextAssetMethods[] = {ORRERY_METHOD(TextAsset, get_text), ORRERY_METHOD(TextAsset, get_bytes),
                                                      ORRERY_METHOD(TextAsset, ToString, orrery::kMethodPublic | orrery::kMethodVirtual)};
// Called by native layout code by name.
const orrery::MethodDefinition kNativeMethods[] = {ORRERY_METHOD(CSSLayout::Native, CSSNodeMeasureInvoke)};

// Scripts, coroutines, resources, scenes and playables.
constexpr uint32_t kVirtualMethod = orrery::kMethodPublic | orrery::kMethodVirtual;
// The one value of the instruction, set through the constructor that its method table registers.
// Assembly access lets the engine's managed code read it and keeps it from scripts.
const FieldDefinition kWaitForSecondsFields[] = {ORRERY_FIELD(WaitForSeconds, m_Seconds, orrery::kFieldAssembly)};
// A Coroutine is a managed handle: this pointer is its only registered field, and the class row
// adds the finalizer flag. Its parent is YieldInstruction, which is what lets one coroutine be
// yielded from another.
const FieldDefinition kCoroutineFields[] = {ORRERY_FIELD(Coroutine, m_Ptr, orrery::kFieldAssembly)};
// Delegate fields are registered as System.MulticastDelegate: their generic types are made on first use.
const FieldDefinition kAsyncOperationFields[] = {
    ORRERY_FIELD(AsyncOperation, m_Ptr, orrery::kFieldAssembly),
    {"m_completeCallback", &ClassOf<orrery::MulticastDelegate>, offsetof(AsyncOperation, m_completeCallback), kFieldPrivate}};
// A Scene is a small value that holds a handle, so copying it copies the handle and not the scene.
// The class row leaves out the serializable flag that the geometric value types have.
const FieldDefinition kSceneFields[] = {ORRERY_FIELD(SceneManagement::Scene, m_Handle, kFieldPrivate)};
// C# stores a field-like event in a private static delegate field that has the event's own name,
// which is why the table that uses these flags says sceneLoaded without a prefix. These flags
// describe that backing field, not the public event.
constexpr uint32_t kStaticEventField = kFieldPrivate | orrery::kFieldStatic;
// The entries are written out because ORRERY_STATIC_FIELD would take the type from the member, and
// the type wanted here is the common delegate base. The parts are name, type, offset and flags,
// and the offset is the raw offsetof within Statics, with no adjustment for an object header,
// since static storage has none.
const FieldDefinition kSceneManagerStaticFields[] = {
    {"sceneLoaded", &ClassOf<orrery::MulticastDelegate>, offsetof(SceneManagement::SceneManager::Statics, sceneLoaded), kStaticEventField},
    {"sceneUnloaded", &ClassOf<orrery::MulticastDelegate>, offsetof(SceneManagement::SceneManager::Statics, sceneUnloaded),
     kStaticEventField},
    {"activeSceneChanged", &ClassOf<orrery::MulticastDelegate>,
     offsetof(SceneManagement::SceneManager::Statics, activeSceneChanged), kStaticEventField}};
// Called by the native scene manager by name.
const orrery::MethodDefinition kSceneManagerMethods[] = {ORRERY_METHOD(SceneManagement::SceneManager, Internal_SceneLoaded),
                                                         ORRERY_METHOD(SceneManagement::SceneManager, Internal_SceneUnloaded),
                                                         ORRERY_METHOD(SceneManagement::SceneManager, Internal_ActiveSceneChanged)};
// Called by native code by name.
const orrery::MethodDefinition kAsyncOperationMethods[] = {ORRERY_METHOD(AsyncOperation, InvokeCompletionEvent)};
// Both are looked up by name on a class that is itself not public. A rename in C++ changes the
// registered name as well, because the macro takes it from the member.
const orrery::MethodDefinition kSetupCoroutineMethods[] = {ORRERY_METHOD(SetupCoroutine, InvokeMoveNext),
                                                           ORRERY_METHOD(SetupCoroutine, InvokeMember)};
// The enumerator interface, which the coroutine driver calls.
const orrery::MethodDefinition kConditionalYieldMethods[] = {
    ORRERY_METHOD(ConditionalYieldInstruction, get_stillWaiting, kVirtualMethod | orrery::kMethodAbstract),
    ORRERY_METHOD(ConditionalYieldInstruction, get_Current, kVirtualMethod),
    ORRERY_METHOD(ConditionalYieldInstruction, MoveNext, kVirtualMethod),
    ORRERY_METHOD(ConditionalYieldInstruction, Reset, kVirtualMethod)};
// Interfaces are listed as resolver functions, not as class pointers. A function's address is
// known while compiling, so the constant tables depend neither on the order in which classes are
// created nor on the order of initialization between source files; the class is asked for when a
// resolver is called. The parents in the class table use the same device.
const orrery::ClassResolver kEnumeratorInterface[] = {&ClassOf<orrery::IEnumerator>};
// Private, and used through the constructor and get_stillWaiting registered next to it. The field
// belongs to this class and not to its abstract base, which registers no fields.
const FieldDefinition kWaitForRealSecondsFields[] = {ORRERY_FIELD(WaitForRealSeconds, m_WaitTime, kFieldPrivate)};
// get_stillWaiting is abstract in the base table, so this class has to supply it. MoveNext,
// get_Current and Reset are not repeated: they are registered with bodies on
// ConditionalYieldInstruction, and the enumerator interface is inherited along with them. A new
// conditional wait needs the same two things, a constructor and get_stillWaiting.
const orrery::MethodDefinition kWaitForRealSecondsMethods[] = {ORRERY_CONSTRUCTOR(WaitForRealSeconds, Construct),
                                                               ORRERY_METHOD(WaitForRealSeconds, get_stillWaiting, kVirtualMethod)};
// ORRERY_CONSTRUCTOR serves classes with a single Construct. Where there are several, as in
// AnimationCurve, the PublicConstructor template above picks one by its parameters.
const orrery::MethodDefinition kWaitForSecondsMethods[] = {ORRERY_CONSTRUCTOR(WaitForSeconds, Construct)};
// The public members of scripts, which persistent calls and calls by name find on every script.
using FenraEngine::Coroutine;
// A coroutine can be started from an enumerator or by method name, with or without an argument,
// and stopped by name, by enumerator or by the Coroutine that starting it returned. These are
// separate overloads, so each has its own cast entry. CancelInvoke without an argument and with a
// method name are likewise two functions. Classes derived from ScriptBehaviour find all of these
// through the parent chain and need not list them again.
const orrery::MethodDefinition kScriptBehaviourMethods[] = {
    ORRERY_METHOD(ScriptBehaviour, Invoke),
    ORRERY_METHOD(ScriptBehaviour, InvokeRepeating),
    ORRERY_METHOD_NAMED("CancelInvoke", (static_cast<void (ScriptBehaviour::*)()>(&ScriptBehaviour::CancelInvoke))),
    ORRERY_METHOD_NAMED("CancelInvoke", (static_cast<void (ScriptBehaviour::*)(orrery::String*)>(&ScriptBehaviour::CancelInvoke))),
    ORRERY_METHOD_NAMED("StartCoroutine",
                        (static_cast<Coroutine* (ScriptBehaviour::*)(orrery::IEnumerator*)>(&ScriptBehaviour::StartCoroutine))),
    ORRERY_METHOD_NAMED("StartCoroutine", (static_cast<Coroutine* (ScriptBehaviour::*)(orrery::String*, orrery::Object*)>(
                                              &ScriptBehaviour::StartCoroutine))),
    ORRERY_METHOD_NAMED("StartCoroutine",
                        (static_cast<Coroutine* (ScriptBehaviour::*)(orrery::String*)>(&ScriptBehaviour::StartCoroutine))),
    ORRERY_METHOD_NAMED("StopCoroutine", (static_cast<void (ScriptBehaviour::*)(orrery::String*)>(&ScriptBehaviour::StopCoroutine))),
    ORRERY_METHOD_NAMED("StopCoroutine",
                        (static_cast<void (ScriptBehaviour::*)(orrery::IEnumerator*)>(&ScriptBehaviour::StopCoroutine))),
    ORRERY_METHOD_NAMED("StopCoroutine", (static_cast<void (ScriptBehaviour::*)(Coroutine*)>(&ScriptBehaviour::StopCoroutine))),
    ORRERY_METHOD(ScriptBehaviour, StopAllCoroutines),
    ORRERY_METHOD(ScriptBehaviour, print),
};
// Three handle types, for playables, outputs and graphs, hold the same pair of a handle and a
// version. Each still needs its own table, because an entry is tied to one C++ type and one
// managed class. Both halves belong to the identity of the value, so code that copies or compares
// handles through the fields has to take the two together.
const FieldDefinition kPlayableHandleFields[] = {ORRERY_FIELD(Playables::PlayableHandle, m_Handle, orrery::kFieldAssembly),
                                                 ORRERY_FIELD(Playables::PlayableHandle, m_Version, orrery::kFieldAssembly)};
// The same pair of names as in PlayableHandle, registered against a distinct type, so that a
// playable's handle and an output's handle remain different classes to managed code.
const FieldDefinition kPlayableOutputHandleFields[] = {
    ORRERY_FIELD(Playables::PlayableOutputHandle, m_Handle, orrery::kFieldAssembly),
    ORRERY_FIELD(Playables::PlayableOutputHandle, m_Version, orrery::kFieldAssembly)};
// PlayableGraph is itself the value that carries the handle and the version; there is no separate
// graph handle type in the class table, as there is for playables and outputs.
const FieldDefinition kPlayableGraphFields[] = {ORRERY_FIELD(Playables::PlayableGraph, m_Handle, orrery::kFieldAssembly),
                                                ORRERY_FIELD(Playables::PlayableGraph, m_Version, orrery::kFieldAssembly)};
// A wrapper around one private field: managed code passes the Playable along, and the handle
// inside stays hidden from it. PlayableOutput and ScriptPlayableOutput are built the same way.
const FieldDefinition kPlayableFields[] = {ORRERY_FIELD(Playables::Playable, m_Handle, kFieldPrivate)};
// Eight private fields, listed in full because this table is the managed description of the whole
// structure; a member left out would be unknown to anything that walks the fields. The three names
// with EffectiveParent or EffectiveSpeed are easy to mix up, and the macro ties each name to its
// own member's offset.
const FieldDefinition kFrameDataFields[] = {
    ORRERY_FIELD(Playables::FrameData, m_FrameID, kFieldPrivate),
    ORRERY_FIELD(Playables::FrameData, m_DeltaTime, kFieldPrivate),
    ORRERY_FIELD(Playables::FrameData, m_Weight, kFieldPrivate),
    ORRERY_FIELD(Playables::FrameData, m_EffectiveWeight, kFieldPrivate),
    ORRERY_FIELD(Playables::FrameData, m_EffectiveParentDelay, kFieldPrivate),
    ORRERY_FIELD(Playables::FrameData, m_EffectiveParentSpeed, kFieldPrivate),
    ORRERY_FIELD(Playables::FrameData, m_EffectiveSpeed, kFieldPrivate),
    ORRERY_FIELD(Playables::FrameData, m_Flags, kFieldPrivate)};
const FieldDefinition kPlayableOutputFields[] = {ORRERY_FIELD(Playables::PlayableOutput, m_Handle, kFieldPrivate)};
// Has the same single member as PlayableOutput, but the offset and the type must come from
// ScriptPlayableOutput itself, so the table cannot be shared even though it reads alike.
const FieldDefinition kScriptPlayableOutputFields[] = {
    ORRERY_FIELD(Playables::ScriptPlayableOutput, m_Handle, kFieldPrivate)};
// A public static readonly field in C# terms: the init-only flag stands for readonly. It is the
// one static field in these tables that is public, and the class row registers it together with
// the static size and no instance fields.
const FieldDefinition kPlayableBindingStaticFields[] = {
    ORRERY_STATIC_FIELD(Playables::PlayableBinding::Statics, None, orrery::kFieldPublic | orrery::kFieldStatic | orrery::kFieldInitOnly)};
// Called by the native playable graph by name.
const orrery::MethodDefinition kPlayableAssetMethods[] = {
    ORRERY_METHOD(Playables::PlayableAsset, Internal_CreatePlayable),
    ORRERY_METHOD(Playables::PlayableAsset, Internal_GetPlayableAssetDuration)};

// Input, touches, the on-screen keyboard and the cursor.
const FieldDefinition kTouchFields[] = {
    ORRERY_FIELD(Touch, m_FingerId, kFieldPrivate),       ORRERY_FIELD(Touch, m_Position, kFieldPrivate),
    ORRERY_FIELD(Touch, m_RawPosition, kFieldPrivate),    ORRERY_FIELD(Touch, m_PositionDelta, kFieldPrivate),
    ORRERY_FIELD(Touch, m_TimeDelta, kFieldPrivate),      ORRERY_FIELD(Touch, m_TapCount, kFieldPrivate),
    ORRERY_FIELD(Touch, m_Phase, kFieldPrivate),          ORRERY_FIELD(Touch, m_Type, kFieldPrivate),
    ORRERY_FIELD(Touch, m_Pressure, kFieldPrivate),       ORRERY_FIELD(Touch, m_maximumPossiblePressure, kFieldPrivate),
    ORRERY_FIELD(Touch, m_Radius, kFieldPrivate),         ORRERY_FIELD(Touch, m_RadiusVariance, kFieldPrivate),
    ORRERY_FIELD(Touch, m_AltitudeAngle, kFieldPrivate),  ORRERY_FIELD(Touch, m_AzimuthAngle, kFieldPrivate),
};
// Getters only, so managed code reads a touch through them and finds no setters by name. A
// getter's name need not follow its field's: the table of fields has m_PositionDelta where this
// one has get_deltaPosition. The two names are separate contracts, and changing one does not carry
// over to the other.
const orrery::MethodDefinition kTouchMethods[] = {
    ORRERY_METHOD(Touch, get_fingerId),      ORRERY_METHOD(Touch, get_position),
    ORRERY_METHOD(Touch, get_deltaPosition), ORRERY_METHOD(Touch, get_tapCount),
    ORRERY_METHOD(Touch, get_phase),         ORRERY_METHOD(Touch, get_pressure),
    ORRERY_METHOD(Touch, get_maximumPossiblePressure), ORRERY_METHOD(Touch, get_type),
    ORRERY_METHOD(Touch, get_altitudeAngle), ORRERY_METHOD(Touch, get_azimuthAngle),
    ORRERY_METHOD(Touch, get_radius),        ORRERY_METHOD(Touch, get_radiusVariance),
};
// An index is all that a Gyroscope object holds, so it has no native pointer and its class row
// needs no finalizer flag.
const FieldDefinition kGyroscopeFields[] = {ORRERY_FIELD(Gyroscope, m_GyroIndex, kFieldPrivate)};
// The reading is a method rather than a field: the object stores only its index, so the attitude
// has to be fetched when it is asked for.
const orrery::MethodDefinition kGyroscopeMethods[] = {ORRERY_METHOD(Gyroscope, get_attitude)};
// GetKey and GetKeyDown accept a KeyCode or a key's name as a string, so each has two entries;
// GetKeyUp has one. Casting by parameter type is what keeps the pairs apart. The IME properties
// with both a getter and a setter are the composition mode and the cursor position, while the
// composition string can only be read.
const orrery::MethodDefinition kInputMethods[] = {
    ORRERY_METHOD_NAMED("GetKey", static_cast<bool (*)(KeyCode)>(&Input::GetKey)),
    ORRERY_METHOD_NAMED("GetKey", static_cast<bool (*)(orrery::String*)>(&Input::GetKey)),
    ORRERY_METHOD_NAMED("GetKeyDown", static_cast<bool (*)(KeyCode)>(&Input::GetKeyDown)),
    ORRERY_METHOD_NAMED("GetKeyDown", static_cast<bool (*)(orrery::String*)>(&Input::GetKeyDown)),
    ORRERY_METHOD(Input, GetKeyUp),
    ORRERY_METHOD(Input, GetAxisRaw),
    ORRERY_METHOD(Input, GetButtonDown),
    ORRERY_METHOD(Input, GetJoystickNames),
    ORRERY_METHOD(Input, GetMouseButton),
    ORRERY_METHOD(Input, GetMouseButtonDown),
    ORRERY_METHOD(Input, GetMouseButtonUp),
    ORRERY_METHOD(Input, get_mousePosition),
    ORRERY_METHOD(Input, get_mouseScrollDelta),
    ORRERY_METHOD(Input, get_mousePresent),
    ORRERY_METHOD(Input, get_anyKey),
    ORRERY_METHOD(Input, get_anyKeyDown),
    ORRERY_METHOD(Input, get_inputString),
    ORRERY_METHOD(Input, get_touchCount),
    ORRERY_METHOD(Input, GetTouch),
    ORRERY_METHOD(Input, get_touches),
    ORRERY_METHOD(Input, get_touchSupported),
    ORRERY_METHOD(Input, get_imeCompositionMode),
    ORRERY_METHOD(Input, set_imeCompositionMode),
    ORRERY_METHOD(Input, get_compositionString),
    ORRERY_METHOD(Input, get_compositionCursorPos),
    ORRERY_METHOD(Input, set_compositionCursorPos),
    ORRERY_METHOD(Input, get_gyro),
};
// The field is static in spite of its m_ prefix: its offset is counted within Input::Statics, and
// the flag says so. Input's class row supplies the matching static size.
const FieldDefinition kInputStaticFields[] = {
    ORRERY_STATIC_FIELD(Input::Statics, m_MainGyro, kFieldPrivate | orrery::kFieldStatic)};
// The arguments of the keyboard's constructor gathered into one value. The managed names come from
// the members, and the class row is sealed without being public, so scripts do not see the type.
const FieldDefinition kKeyboardArgumentFields[] = {
    ORRERY_FIELD(TouchScreenKeyboard_InternalConstructorHelperArguments, keyboardType),
    ORRERY_FIELD(TouchScreenKeyboard_InternalConstructorHelperArguments, autocorrection),
    ORRERY_FIELD(TouchScreenKeyboard_InternalConstructorHelperArguments, multiline),
    ORRERY_FIELD(TouchScreenKeyboard_InternalConstructorHelperArguments, secure),
    ORRERY_FIELD(TouchScreenKeyboard_InternalConstructorHelperArguments, alert),
};
// The handle to the native keyboard, with assembly access. As for the other classes that own a
// native value, the class row sets the finalizer flag.
const FieldDefinition kKeyboardFields[] = {ORRERY_FIELD(TouchScreenKeyboard, m_Ptr, orrery::kFieldAssembly)};
// Open is registered with seven, five and four parameters. A C++ default argument is not part of a
// function's type, so a shorter call can only be found by name if it is a function of its own with
// its own entry. When casting, count the bools: the forms differ in little else, and a wrong count
// either fails to compile or selects a neighbour.
const orrery::MethodDefinition kKeyboardMethods[] = {
    ORRERY_METHOD_NAMED("Open", static_cast<TouchScreenKeyboard* (*)(orrery::String*, TouchScreenKeyboardType, bool, bool, bool, bool,
                                                                     orrery::String*)>(&TouchScreenKeyboard::Open)),
    ORRERY_METHOD_NAMED("Open", static_cast<TouchScreenKeyboard* (*)(orrery::String*, TouchScreenKeyboardType, bool, bool, bool)>(
                                    &TouchScreenKeyboard::Open)),
    ORRERY_METHOD_NAMED("Open", static_cast<TouchScreenKeyboard* (*)(orrery::String*, TouchScreenKeyboardType, bool, bool)>(
                                    &TouchScreenKeyboard::Open)),
    ORRERY_METHOD(TouchScreenKeyboard, get_isSupported),
    ORRERY_METHOD(TouchScreenKeyboard, get_text),
    ORRERY_METHOD(TouchScreenKeyboard, set_text),
    ORRERY_METHOD(TouchScreenKeyboard, set_hideInput),
    ORRERY_METHOD(TouchScreenKeyboard, get_active),
    ORRERY_METHOD(TouchScreenKeyboard, set_active),
    ORRERY_METHOD(TouchScreenKeyboard, get_done),
    ORRERY_METHOD(TouchScreenKeyboard, get_wasCanceled),
    ORRERY_METHOD(TouchScreenKeyboard, get_canGetSelection),
    ORRERY_METHOD(TouchScreenKeyboard, get_selection),
};
// Visibility has only its setter here, while the lock state can be both read and written. A lookup
// of get_visible finds nothing in this table.
const orrery::MethodDefinition kCursorMethods[] = {ORRERY_METHOD(Cursor, set_visible), ORRERY_METHOD(Cursor, get_lockState),
                                                   ORRERY_METHOD(Cursor, set_lockState)};
// Logging, time and device queries.
using orrery::InterfaceMethod;
using LogArguments = orrery::ArrayOf<orrery::Object*>*;
// The CLI wants interface types to be abstract as well, hence the third flag. Rows that use it
// give no .parent, since an interface has no base class; the two render pipeline interfaces spell
// out the same flags.
constexpr uint32_t kInterfaceType = orrery::kTypePublic | orrery::kTypeInterface | orrery::kTypeAbstract;
// An interface method has no body whose address could be taken, so InterfaceMethod builds the
// entry from a signature and a name alone. The implementing classes register methods of the same
// name and signature in their own tables: a change to a signature here has to be made in Logger's
// and DebugLogHandler's tables too.
const orrery::MethodDefinition kLogHandlerMethods[] = {
    InterfaceMethod<void(LogType, Object*, orrery::String*, LogArguments)>::Define("LogFormat"),
    InterfaceMethod<void(orrery::Exception*, Object*)>::Define("LogException"),
};
// Log appears twice and is told apart by its signature, with and without the context object.
// LogFormat and LogException are repeated from ILogHandler although ILogger's row lists that
// interface as well, so code that asks ILogger itself for them finds them. The accessor pairs
// stand for the handler, the enabled switch and the filter.
const orrery::MethodDefinition kLoggerInterfaceMethods[] = {
    InterfaceMethod<void(LogType, orrery::Object*)>::Define("Log"),
    InterfaceMethod<void(LogType, orrery::Object*, Object*)>::Define("Log"),
    InterfaceMethod<void(LogType, Object*, orrery::String*, LogArguments)>::Define("LogFormat"),
    InterfaceMethod<void(orrery::Exception*, Object*)>::Define("LogException"),
    InterfaceMethod<ILogHandler*()>::Define("get_logHandler"),
    InterfaceMethod<void(ILogHandler*)>::Define("set_logHandler"),
    InterfaceMethod<bool()>::Define("get_logEnabled"),
    InterfaceMethod<void(bool)>::Define("set_logEnabled"),
    InterfaceMethod<LogType()>::Define("get_filterLogType"),
    InterfaceMethod<void(LogType)>::Define("set_filterLogType"),
};
// Used by two rows: ILogger names ILogHandler as an interface it extends, and DebugLogHandler
// names it as the one it implements.
const orrery::ClassResolver kLogHandlerInterfaces[] = {&ClassOf<ILogHandler>};
// Logger lists ILogger alone. ILogHandler is reached through ILogger's own interface list, so a
// cast of a Logger to ILogHandler depends on that list being followed.
const orrery::ClassResolver kLoggerInterfaces[] = {&ClassOf<ILogger>};
// The three private fields have the names of the properties they back, without the get_ and set_
// of the accessors in the method table. The handler is a reference to another object, so a Logger
// can sit in front of any ILogHandler.
const FieldDefinition kLoggerFields[] = {ORRERY_FIELD(Logger, logHandler, kFieldPrivate), ORRERY_FIELD(Logger, logEnabled, kFieldPrivate),
                                         ORRERY_FIELD(Logger, filterLogType, kFieldPrivate)};
// Methods that callers reach through ILogger or ILogHandler are marked virtual, as the CLI
// requires of interface implementations; GetString is a private helper and is not. The flags
// argument comes last, after the cast, in the entries for the two Log overloads. Every method
// declared in ILogger's table has its counterpart here under the same name.
const orrery::MethodDefinition kLoggerMethods[] = {
    ORRERY_CONSTRUCTOR(Logger, Construct),
    ORRERY_METHOD(Logger, IsLogTypeAllowed, kVirtualMethod),
    ORRERY_METHOD(Logger, GetString, orrery::kMethodPrivate),
    ORRERY_METHOD_NAMED("Log", (static_cast<void (Logger::*)(LogType, orrery::Object*)>(&Logger::Log)), kVirtualMethod),
    ORRERY_METHOD_NAMED("Log", (static_cast<void (Logger::*)(LogType, orrery::Object*, Object*)>(&Logger::Log)), kVirtualMethod),
    ORRERY_METHOD(Logger, LogFormat, kVirtualMethod),
    ORRERY_METHOD(Logger, LogException, kVirtualMethod),
    ORRERY_METHOD(Logger, get_logHandler, kVirtualMethod),
    ORRERY_METHOD(Logger, set_logHandler, kVirtualMethod),
    ORRERY_METHOD(Logger, get_logEnabled, kVirtualMethod),
    ORRERY_METHOD(Logger, set_logEnabled, kVirtualMethod),
    ORRERY_METHOD(Logger, get_filterLogType, kVirtualMethod),
    ORRERY_METHOD(Logger, set_filterLogType, kVirtualMethod),
};
// The end of the logging chain as far as these types go: it implements only the two methods of
// ILogHandler, with no filter or enabled switch, which are Logger's business.
const orrery::MethodDefinition kDebugLogHandlerMethods[] = {ORRERY_METHOD(DebugLogHandler, LogFormat, kVirtualMethod),
                                                            ORRERY_METHOD(DebugLogHandler, LogException, kVirtualMethod)};
// The shared logger is kept in static storage, described by Debug::Statics; get_logger is the
// registered way to reach it, as the field itself is private.
const FieldDefinition kDebugStaticFields[] = {
    ORRERY_STATIC_FIELD(Debug::Statics, s_Logger, kFieldPrivate | orrery::kFieldStatic)};
// The casts are to plain function pointers, not member pointers, so these are static functions.
// The logging calls come in pairs, with and without the object the message is about. DrawLine is
// registered in three lengths and DrawRay in two, so a caller that looks for DrawRay with only a
// colour added finds no entry.
const orrery::MethodDefinition kDebugMethods[] = {
    ORRERY_METHOD(Debug, get_logger),
    ORRERY_METHOD_NAMED("Log", (static_cast<void (*)(orrery::Object*)>(&Debug::Log))),
    ORRERY_METHOD_NAMED("Log", (static_cast<void (*)(orrery::Object*, Object*)>(&Debug::Log))),
    ORRERY_METHOD_NAMED("LogError", (static_cast<void (*)(orrery::Object*)>(&Debug::LogError))),
    ORRERY_METHOD_NAMED("LogError", (static_cast<void (*)(orrery::Object*, Object*)>(&Debug::LogError))),
    ORRERY_METHOD_NAMED("LogErrorFormat", (static_cast<void (*)(Object*, orrery::String*, LogArguments)>(&Debug::LogErrorFormat))),
    ORRERY_METHOD_NAMED("LogWarning", (static_cast<void (*)(orrery::Object*)>(&Debug::LogWarning))),
    ORRERY_METHOD_NAMED("LogWarning", (static_cast<void (*)(orrery::Object*, Object*)>(&Debug::LogWarning))),
    ORRERY_METHOD_NAMED("LogWarningFormat", (static_cast<void (*)(Object*, orrery::String*, LogArguments)>(&Debug::LogWarningFormat))),
    ORRERY_METHOD_NAMED("LogException", (static_cast<void (*)(orrery::Exception*)>(&Debug::LogException))),
    ORRERY_METHOD_NAMED("LogException", (static_cast<void (*)(orrery::Exception*, Object*)>(&Debug::LogException))),
    ORRERY_METHOD(Debug, get_isDebugBuild),
    ORRERY_METHOD_NAMED("DrawLine", (static_cast<void (*)(Vector3, Vector3, Color, float, bool)>(&Debug::DrawLine))),
    ORRERY_METHOD_NAMED("DrawLine", (static_cast<void (*)(Vector3, Vector3, Color)>(&Debug::DrawLine))),
    ORRERY_METHOD_NAMED("DrawLine", (static_cast<void (*)(Vector3, Vector3)>(&Debug::DrawLine))),
    ORRERY_METHOD_NAMED("DrawRay", (static_cast<void (*)(Vector3, Vector3, Color, float, bool)>(&Debug::DrawRay))),
    ORRERY_METHOD_NAMED("DrawRay", (static_cast<void (*)(Vector3, Vector3)>(&Debug::DrawRay))),
};
// Both entries are constructors in managed terms. The second has its own C++ name, so the
// \".ctor\" name and the constructor flags are given by hand. It is the form .NET serialization
// calls to rebuild an exception from stored data, and it goes with the serializable flag in the
// class row.
const orrery::MethodDefinition kFenraExceptionMethods[] = {
    ORRERY_CONSTRUCTOR(FenraException, Construct),
    ORRERY_METHOD_NAMED(".ctor", &FenraException::ConstructFromSerializationInfo,
                        orrery::kMethodPublic | orrery::kMethodSpecialName | orrery::kMethodRTSpecialName),
};
// Most of these keep the default access, while IsSystemStacktraceType is marked private, as a
// helper of the class. The private flag does not keep it out of the table: the method is
// registered, with its access recorded.
const orrery::MethodDefinition kStackTraceUtilityMethods[] = {
    ORRERY_METHOD(StackTraceUtility, SetProjectFolder),
    ORRERY_METHOD(StackTraceUtility, ExtractStackTrace),
    ORRERY_METHOD(StackTraceUtility, ExtractStringFromExceptionInternal),
    ORRERY_METHOD(StackTraceUtility, PostprocessStacktrace),
    ORRERY_METHOD(StackTraceUtility, ExtractFormattedStackTrace),
    ORRERY_METHOD(StackTraceUtility, IsSystemStacktraceType, orrery::kMethodPrivate),
};
// Text set once and used by later calls has to outlive them, so it is a static field. Registering
// it makes it part of the class's static storage, whose size the row takes from
// StackTraceUtility::Statics.
const FieldDefinition kStackTraceUtilityStaticFields[] = {
    ORRERY_STATIC_FIELD(StackTraceUtility::Statics, s_ProjectFolder, kFieldPrivate | orrery::kFieldStatic)};
// The methods besides RegisterUECatcher are private in managed terms but still have entries, so
// they can be found by name and bound to a delegate. Dropping an entry because nothing in C++
// calls the method would remove that way in.
const orrery::MethodDefinition kUnhandledExceptionHandlerMethods[] = {
    ORRERY_METHOD(UnhandledExceptionHandler, RegisterUECatcher),
    ORRERY_METHOD(UnhandledExceptionHandler, HandleUnhandledException, orrery::kMethodPrivate),
    ORRERY_METHOD(UnhandledExceptionHandler, PrintException, orrery::kMethodPrivate),
};
// The delegate is held in static storage, so it stays referenced after the method that registered
// it has returned.
const FieldDefinition kUnhandledExceptionHandlerStaticFields[] = {
    ORRERY_STATIC_FIELD(UnhandledExceptionHandler::Statics, s_Handler, kFieldPrivate | orrery::kFieldStatic)};
// These override TextWriter's virtual methods, so the flag is needed for code that holds only a
// TextWriter to end up here. TextWriter leaves Encoding abstract, which obliges a concrete writer
// to supply it. The two forms of Write take a UTF-16 character, hence char16_t, and a string. Init
// is this class's own and keeps the default flags.
const orrery::MethodDefinition kLogWriterMethods[] = {
    ORRERY_METHOD(FenraLogWriter, Init),
    ORRERY_METHOD(FenraLogWriter, get_Encoding, kVirtualMethod),
    ORRERY_METHOD_NAMED("Write", (static_cast<void (FenraLogWriter::*)(char16_t)>(&FenraLogWriter::Write)), kVirtualMethod),
    ORRERY_METHOD_NAMED("Write", (static_cast<void (FenraLogWriter::*)(orrery::String*)>(&FenraLogWriter::Write)), kVirtualMethod),
};
// One entry point, on a static class that is not public: it is meant to be found by name, not
// called from scripts.
const orrery::MethodDefinition kClassLibraryInitializerMethods[] = {ORRERY_METHOD(ClassLibraryInitializer, Init)};
// The size and the density are read-only and the sleep timeout is write-only, so neither set_width
// nor get_sleepTimeout can be found through this table.
const orrery::MethodDefinition kScreenMethods[] = {ORRERY_METHOD(Screen, get_width), ORRERY_METHOD(Screen, get_height),
                                                   ORRERY_METHOD(Screen, get_dpi), ORRERY_METHOD(Screen, set_sleepTimeout)};
// Four forms, from the full one with colour, control mode and scaling mode down to the path alone.
// Each shorter form leaves out the last parameter of the one before it and is a function of its
// own, so that a call with fewer arguments can be found by its signature.
const orrery::MethodDefinition kHandheldMethods[] = {
    ORRERY_METHOD_NAMED("PlayFullScreenMovie",
                        static_cast<bool (*)(orrery::String*, Color, FullScreenMovieControlMode, FullScreenMovieScalingMode)>(
                            &Handheld::PlayFullScreenMovie)),
    ORRERY_METHOD_NAMED("PlayFullScreenMovie", static_cast<bool (*)(orrery::String*, Color, FullScreenMovieControlMode)>(
                                                   &Handheld::PlayFullScreenMovie)),
    ORRERY_METHOD_NAMED("PlayFullScreenMovie",
                        static_cast<bool (*)(orrery::String*, Color)>(&Handheld::PlayFullScreenMovie)),
    ORRERY_METHOD_NAMED("PlayFullScreenMovie", static_cast<bool (*)(orrery::String*)>(&Handheld::PlayFullScreenMovie))};
// Everything here is a getter except SupportsRenderTextureFormat, which takes the format to ask
// about. Enum types such as OperatingSystemFamily and RenderTextureFormat need their own rows in
// the class table, because a method's signature refers to them.
const orrery::MethodDefinition kSystemInfoMethods[] = {
    ORRERY_METHOD(SystemInfo, get_operatingSystem),    ORRERY_METHOD(SystemInfo, get_operatingSystemFamily),
    ORRERY_METHOD(SystemInfo, get_processorType),      ORRERY_METHOD(SystemInfo, get_systemMemorySize),
    ORRERY_METHOD(SystemInfo, get_graphicsDeviceVersion), ORRERY_METHOD(SystemInfo, get_graphicsShaderLevel),
    ORRERY_METHOD(SystemInfo, get_supportsImageEffects), ORRERY_METHOD(SystemInfo, get_supportsComputeShaders),
    ORRERY_METHOD(SystemInfo, SupportsRenderTextureFormat), ORRERY_METHOD(SystemInfo, get_deviceModel),
};
// Exposes the time as a property getter, with the small first letter of its managed name. The
// class row is static and not public, so this clock serves engine code.
const orrery::MethodDefinition kSystemClockMethods[] = {ORRERY_METHOD(SystemClock, get_now)};
// The epoch is a static field, so it is one value for the process and not a part of each reading.
const FieldDefinition kSystemClockStaticFields[] = {
    ORRERY_STATIC_FIELD(SystemClock::Statics, s_Epoch, kFieldPrivate | orrery::kFieldStatic)};
// The C++ namespace iOS has its counterpart in the row's managed namespace string,
// FenraEngine.iOS. The rows are part of the table without any platform condition, so the types
// exist wherever the module is registered.
const orrery::MethodDefinition kDeviceMethods[] = {ORRERY_METHOD(iOS::Device, get_generation)};
// Local and remote notifications have separate native pointers and classes, so each has its own
// method here. Both are reached by name on a static class that is not public.
const orrery::MethodDefinition kNotificationHelperMethods[] = {ORRERY_METHOD(iOS::NotificationHelper, DestroyLocal),
                                                               ORRERY_METHOD(iOS::NotificationHelper, DestroyRemote)};
// The private pointer to the native notification; the class row sets the finalizer flag and
// registers static storage as well.
const FieldDefinition kLocalNotificationFields[] = {ORRERY_FIELD(iOS::LocalNotification, m_Ptr, kFieldPrivate)};
// One tick count shared by all local notifications, so it is static. RemoteNotification has no
// such field, and its row therefore gives no static size.
const FieldDefinition kLocalNotificationStaticFields[] = {
    ORRERY_STATIC_FIELD(iOS::LocalNotification::Statics, m_NSReferenceDateTicks, kFieldPrivate | orrery::kFieldStatic)};
// Kept apart from the local notification's table, because the classes are unrelated: both derive
// directly from System.Object in the class table, and neither inherits the other's pointer.
const FieldDefinition kRemoteNotificationFields[] = {ORRERY_FIELD(iOS::RemoteNotification, m_Ptr, kFieldPrivate)};
// Lets native code work on a managed stream through named methods for validating, reading, seeking
// and asking for the length. They are registered on a static class that is not public.
const orrery::MethodDefinition kStreamHelpersMethods[] = {
    ORRERY_METHOD(ManagedStreamHelpers, ValidateLoadFromStream),
    ORRERY_METHOD(ManagedStreamHelpers, ManagedStreamRead),
    ORRERY_METHOD(ManagedStreamHelpers, ManagedStreamSeek),
    ORRERY_METHOD(ManagedStreamHelpers, ManagedStreamLength),
};
// fixedDeltaTime and timeScale are the two values with setters; the others are read-only. Scaled
// and unscaled readings have separate names, so a caller chooses by the method it asks for and not
// by an argument.
const orrery::MethodDefinition kTimeMethods[] = {
    ORRERY_METHOD(Time, get_time),          ORRERY_METHOD(Time, get_timeSinceLevelLoad),
    ORRERY_METHOD(Time, get_deltaTime),     ORRERY_METHOD(Time, get_unscaledTime),
    ORRERY_METHOD(Time, get_unscaledDeltaTime), ORRERY_METHOD(Time, get_fixedDeltaTime),
    ORRERY_METHOD(Time, set_fixedDeltaTime), ORRERY_METHOD(Time, get_smoothDeltaTime),
    ORRERY_METHOD(Time, get_timeScale),     ORRERY_METHOD(Time, set_timeScale),
    ORRERY_METHOD(Time, get_frameCount),    ORRERY_METHOD(Time, get_realtimeSinceStartup),
};
// Transforms: the enumerable interface and the public members.
const orrery::MethodDefinition kTransformMethods[] = {
    ORRERY_METHOD(Transform, GetEnumerator),
    ORRERY_METHOD(Transform, get_position),
    ORRERY_METHOD(Transform, set_position),
    ORRERY_METHOD(Transform, get_localPosition),
    ORRERY_METHOD(Transform, set_localPosition),
    ORRERY_METHOD(Transform, get_rotation),
    ORRERY_METHOD(Transform, set_rotation),
    ORRERY_METHOD(Transform, get_localRotation),
    ORRERY_METHOD(Transform, set_localRotation),
    ORRERY_METHOD(Transform, get_localScale),
    ORRERY_METHOD(Transform, set_localScale),
    ORRERY_METHOD(Transform, get_lossyScale),
    ORRERY_METHOD(Transform, get_worldToLocalMatrix),
    ORRERY_METHOD(Transform, get_localToWorldMatrix),
    ORRERY_METHOD(Transform, get_right),
    ORRERY_METHOD(Transform, get_up),
    ORRERY_METHOD(Transform, get_forward),
    ORRERY_METHOD(Transform, get_eulerAngles),
    ORRERY_METHOD(Transform, set_eulerAngles),
    ORRERY_METHOD(Transform, get_localEulerAngles),
    ORRERY_METHOD(Transform, set_localEulerAngles),
    ORRERY_METHOD(Transform, get_parent),
    ORRERY_METHOD(Transform, set_parent),
    ORRERY_METHOD_NAMED("SetParent", static_cast<void (Transform::*)(Transform*)>(&Transform::SetParent)),
    ORRERY_METHOD_NAMED("SetParent", static_cast<void (Transform::*)(Transform*, bool)>(&Transform::SetParent)),
    ORRERY_METHOD_NAMED("Translate", static_cast<void (Transform::*)(Vector3)>(&Transform::Translate)),
    ORRERY_METHOD_NAMED("Translate", static_cast<void (Transform::*)(Vector3, Space)>(&Transform::Translate)),
    ORRERY_METHOD(Transform, Rotate),
    ORRERY_METHOD(Transform, RotateAround),
    ORRERY_METHOD_NAMED("LookAt", static_cast<void (Transform::*)(Transform*)>(&Transform::LookAt)),
    ORRERY_METHOD_NAMED("LookAt", static_cast<void (Transform::*)(Transform*, Vector3)>(&Transform::LookAt)),
    ORRERY_METHOD_NAMED("LookAt", static_cast<void (Transform::*)(Vector3)>(&Transform::LookAt)),
    ORRERY_METHOD_NAMED("LookAt", static_cast<void (Transform::*)(Vector3, Vector3)>(&Transform::LookAt)),
    ORRERY_METHOD(Transform, TransformDirection),
    ORRERY_METHOD(Transform, InverseTransformDirection),
    ORRERY_METHOD_NAMED("TransformPoint", static_cast<Vector3 (Transform::*)(Vector3)>(&Transform::TransformPoint)),
    ORRERY_METHOD_NAMED("TransformPoint", static_cast<Vector3 (Transform::*)(float, float, float)>(&Transform::TransformPoint)),
    ORRERY_METHOD(Transform, InverseTransformPoint),
    ORRERY_METHOD(Transform, get_root),
    ORRERY_METHOD(Transform, get_childCount),
    ORRERY_METHOD(Transform, GetChild),
    ORRERY_METHOD(Transform, SetAsFirstSibling),
    ORRERY_METHOD(Transform, Find),
    ORRERY_METHOD(Transform, IsChildOf),
    ORRERY_METHOD(Transform, get_hasChanged),
    ORRERY_METHOD(Transform, set_hasChanged),
};
// Being enumerable is what allows a foreach over a transform. The interface's method is
// GetEnumerator, the first entry of the method table, and the object it hands out is the nested
// Enumerator described below.
const orrery::ClassResolver kTransformInterfaces[] = {&ClassOf<orrery::IEnumerable>};
// The enumerator keeps the transform it walks and its place in it. With an index as its only
// position, it holds no copy of the children.
const FieldDefinition kTransformEnumeratorFields[] = {ORRERY_FIELD(Transform::Enumerator, outer, kFieldPrivate),
                                                      ORRERY_FIELD(Transform::Enumerator, currentIndex, kFieldPrivate)};
// The three members of IEnumerator, virtual because callers hold the enumerator through the
// interface. foreach calls MoveNext before the first get_Current, so a fresh enumerator stands
// before the first child.
const orrery::MethodDefinition kTransformEnumeratorMethods[] = {
    ORRERY_METHOD(Transform::Enumerator, get_Current, orrery::kMethodPublic | orrery::kMethodVirtual),
    ORRERY_METHOD(Transform::Enumerator, MoveNext, orrery::kMethodPublic | orrery::kMethodVirtual),
    ORRERY_METHOD(Transform::Enumerator, Reset, orrery::kMethodPublic | orrery::kMethodVirtual)};
// Holds the same single interface as the list for conditional yield instructions; it is a separate
// constant so that either class can change its interfaces without touching the other.
const orrery::ClassResolver kTransformEnumeratorInterfaces[] = {&ClassOf<orrery::IEnumerator>};
// add_ and remove_ are the accessor names C# gives an event, here reapplyDrivenProperties, whose
// delegate sits in the static field registered below. offsetMin and offsetMax have only setters in
// this table. Members of Transform are not repeated, since the class row names Transform as the
// parent.
const orrery::MethodDefinition kRectTransformMethods[] = {
    ORRERY_METHOD(RectTransform, add_reapplyDrivenProperties),
    ORRERY_METHOD(RectTransform, remove_reapplyDrivenProperties),
    ORRERY_METHOD(RectTransform, SendReapplyDrivenProperties),
    ORRERY_METHOD(RectTransform, get_rect),
    ORRERY_METHOD(RectTransform, get_anchorMin),
    ORRERY_METHOD(RectTransform, set_anchorMin),
    ORRERY_METHOD(RectTransform, get_anchorMax),
    ORRERY_METHOD(RectTransform, set_anchorMax),
    ORRERY_METHOD(RectTransform, get_anchoredPosition),
    ORRERY_METHOD(RectTransform, set_anchoredPosition),
    ORRERY_METHOD(RectTransform, get_sizeDelta),
    ORRERY_METHOD(RectTransform, set_sizeDelta),
    ORRERY_METHOD(RectTransform, get_pivot),
    ORRERY_METHOD(RectTransform, set_pivot),
    ORRERY_METHOD(RectTransform, get_anchoredPosition3D),
    ORRERY_METHOD(RectTransform, set_anchoredPosition3D),
    ORRERY_METHOD(RectTransform, set_offsetMin),
    ORRERY_METHOD(RectTransform, set_offsetMax),
    ORRERY_METHOD(RectTransform, GetLocalCorners),
    ORRERY_METHOD(RectTransform, GetWorldCorners),
    ORRERY_METHOD(RectTransform, SetInsetAndSizeFromParentEdge),
    ORRERY_METHOD(RectTransform, SetSizeWithCurrentAnchors),
};
// The macro can take the type from the member here, because the event's delegate has a class of
// its own with a row in the class table. The scene events above are written out by hand for want
// of that.
const FieldDefinition kRectTransformStaticFields[] = {ORRERY_STATIC_FIELD(
    RectTransform::Statics, reapplyDrivenProperties, kFieldPrivate | orrery::kFieldStatic)};
// A delegate's Invoke is registered so that it can be found and called by name with the transform
// as its argument. The row also names MulticastDelegate as the parent, from which the combining of
// several handlers comes.
const orrery::MethodDefinition kReapplyDrivenPropertiesMethods[] = {
    ORRERY_METHOD(RectTransform::ReapplyDrivenProperties, Invoke, orrery::kMethodPublic | orrery::kMethodVirtual)};

// Application, its callbacks from native code, the synchronization context and the render pipeline switch.
using Experimental::Rendering::IRenderPipeline;
using Experimental::Rendering::IRenderPipelineAsset;
using Experimental::Rendering::RenderPipelineManager;
// Four pieces of state shared by the whole process. The log handlers for the main thread and for
// any thread are separate fields, matching the two pairs of add and remove methods in the table
// below, and the callback of the deprecated registration is remembered apart from them.
const FieldDefinition kApplicationStaticFields[] = {
    ORRERY_STATIC_FIELD(Application::Statics, lowMemory, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(Application::Statics, s_LogCallbackHandler, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(Application::Statics, s_LogCallbackHandlerThreaded, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(Application::Statics, s_RegisterLogCallbackDeprecated, kFieldPrivate | orrery::kFieldStatic),
};
// Adds managed attributes to an entry made by one of the macros, which have no argument for them.
// The method is taken by value, so the caller's entry stays as it was and the changed copy is
// returned.
constexpr orrery::MethodDefinition WithAttributes(orrery::MethodDefinition method,
                                                 std::span<const orrery::AttributeDefinition> attributes)
{
    // A span only points at the definitions. The array must outlive the method table, which holds
    // for a constant at namespace scope but would not for a temporary list written in the call.
    method.attributes = attributes;
    return method;
}
// Pairs the attribute's class with a function that makes the attribute object. The lambda captures
// nothing, so it can be stored as a function pointer in a constant table. The array stands before
// the method table because that table refers to it.
const orrery::AttributeDefinition kRegisterLogCallbackObsolete[] = {{&ClassOf<orrery::ObsoleteAttribute>, []() -> orrery::Object* {
    // Runs when the attribute is asked for, not while the tables are initialized. That matters, as
    // it allocates managed objects, which needs a running runtime.
    auto* obsolete = orrery::New<orrery::ObsoleteAttribute>();
    // The field is written directly, without calling a constructor. The text is a managed string
    // made anew on each call of the function.
    obsolete->m_Message = orrery::String::New(
        "Application.RegisterLogCallback is deprecated. Use Application.logMessageReceived instead.");
    return obsolete;
}}};
// The first three are private callbacks that native code enters by name. RegisterLogCallback has
// two overloads, and only the one without the bool carries the Obsolete attribute, so someone who
// inspects the other finds none. The events logMessageReceived, its threaded form and lowMemory
// appear as add_ and remove_ methods; lowMemory has a getter for its delegate as well. Methods
// without a cast must stay free of overloads.
const orrery::MethodDefinition kApplicationMethods[] = {
    ORRERY_METHOD(Application, CallLogCallback, orrery::kMethodPrivate),
    ORRERY_METHOD(Application, CallLowMemory, orrery::kMethodPrivate),
    ORRERY_METHOD(Application, InvokeOnBeforeRender, orrery::kMethodPrivate),
    WithAttributes(ORRERY_METHOD_NAMED("RegisterLogCallback",
                                       static_cast<void (*)(Application::LogCallback*)>(&Application::RegisterLogCallback)),
                   kRegisterLogCallbackObsolete),
    ORRERY_METHOD_NAMED("RegisterLogCallback",
                        static_cast<void (*)(Application::LogCallback*, bool)>(&Application::RegisterLogCallback)),
    ORRERY_METHOD(Application, get_isPlaying),
    ORRERY_METHOD(Application, get_isEditor),
    ORRERY_METHOD(Application, get_platform),
    ORRERY_METHOD(Application, get_dataPath),
    ORRERY_METHOD(Application, get_streamingAssetsPath),
    ORRERY_METHOD(Application, get_persistentDataPath),
    ORRERY_METHOD(Application, get_fenraVersion),
    ORRERY_METHOD(Application, get_version),
    ORRERY_METHOD(Application, get_productName),
    ORRERY_METHOD(Application, get_systemLanguage),
    ORRERY_METHOD(Application, OpenURL),
    ORRERY_METHOD(Application, set_targetFrameRate),
    ORRERY_METHOD(Application, add_logMessageReceived),
    ORRERY_METHOD(Application, remove_logMessageReceived),
    ORRERY_METHOD(Application, add_logMessageReceivedThreaded),
    ORRERY_METHOD(Application, remove_logMessageReceivedThreaded),
    ORRERY_METHOD(Application, get_lowMemory),
    ORRERY_METHOD(Application, add_lowMemory),
    ORRERY_METHOD(Application, remove_lowMemory),
};
// The element type of the list that BeforeRenderHelper sorts by order. Assembly access on both
// fields lets the enclosing helper read and write them, which private fields of a nested type
// would not allow in C#.
const FieldDefinition kOrderBlockFields[] = {
    ORRERY_FIELD(BeforeRenderHelper::OrderBlock, order, orrery::kFieldAssembly),
    ORRERY_FIELD(BeforeRenderHelper::OrderBlock, callback, orrery::kFieldAssembly),
};
// The list is created and reached through the helper, but the reference lives in static storage,
// so registrations last between frames. The class row supplies the size from
// BeforeRenderHelper::Statics.
const FieldDefinition kBeforeRenderStaticFields[] = {
    ORRERY_STATIC_FIELD(BeforeRenderHelper::Statics, s_OrderBlocks, kFieldPrivate | orrery::kFieldStatic)};
// One piece of queued work: the delegate, the state to pass to it, and a wait handle. It is a
// value type, so a queue holds the three references in place and reading an element copies them.
const FieldDefinition kWorkRequestFields[] = {
    ORRERY_FIELD(FenraSynchronizationContext::WorkRequest, m_DelegateCallback, kFieldPrivate),
    ORRERY_FIELD(FenraSynchronizationContext::WorkRequest, m_DelegateState, kFieldPrivate),
    ORRERY_FIELD(FenraSynchronizationContext::WorkRequest, m_WaitHandle, kFieldPrivate),
};
// The queue of work and the identity of the main thread. Both are per object, not static, so each
// context has its own pair of fields.
const FieldDefinition kSynchronizationContextFields[] = {
    ORRERY_FIELD(FenraSynchronizationContext, m_AsyncWorkQueue, kFieldPrivate),
    ORRERY_FIELD(FenraSynchronizationContext, m_MainThreadID, kFieldPrivate),
};
// Send, Post and CreateCopy override the virtual methods of .NET's SynchronizationContext, through
// which library code posts work without knowing this class. InitializeSynchronizationContext and
// ExecuteTasks are private and outside that contract: they are the engine's own way in, found by
// name.
const orrery::MethodDefinition kSynchronizationContextMethods[] = {
    ORRERY_METHOD(FenraSynchronizationContext, Send, orrery::kMethodPublic | orrery::kMethodVirtual),
    ORRERY_METHOD(FenraSynchronizationContext, Post, orrery::kMethodPublic | orrery::kMethodVirtual),
    ORRERY_METHOD(FenraSynchronizationContext, CreateCopy, orrery::kMethodPublic | orrery::kMethodVirtual),
    ORRERY_METHOD(FenraSynchronizationContext, InitializeSynchronizationContext, orrery::kMethodPrivate),
    ORRERY_METHOD(FenraSynchronizationContext, ExecuteTasks, orrery::kMethodPrivate),
};
// Declares signatures only, as these are interface methods. The second returns an IRenderPipeline,
// so the asset is the maker of pipelines and the manager need know only the two interfaces.
const orrery::MethodDefinition kPipelineAssetMethods[] = {
    orrery::InterfaceMethod<void()>::Define("DestroyCreatedInstances"),
    orrery::InterfaceMethod<IRenderPipeline*()>::Define("InternalCreatePipeline"),
};
// get_disposed lets a holder ask whether a pipeline can still be used. Render takes a raw pointer
// and an object; an implementing class has to match these types exactly, because the registered
// signature is built from this template argument.
const orrery::MethodDefinition kPipelineMethods[] = {
    orrery::InterfaceMethod<bool()>::Define("get_disposed"),
    orrery::InterfaceMethod<void(void*, orrery::Object*)>::Define("Render"),
};
// The manager remembers both the asset and the pipeline in use. The two belong together, since a
// pipeline comes from an asset, and code that replaces one has to consider the other.
const FieldDefinition kPipelineManagerStaticFields[] = {
    ORRERY_STATIC_FIELD(RenderPipelineManager::Statics, s_CurrentPipelineAsset, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(RenderPipelineManager::Statics, s_CurrentPipeline, kFieldPrivate | orrery::kFieldStatic),
};
// Both are private to managed code and are registered so that the native side can find them by
// name, one for tearing the pipeline down and one for drawing.
const orrery::MethodDefinition kPipelineManagerMethods[] = {
    ORRERY_METHOD(RenderPipelineManager, CleanupRenderPipeline, orrery::kMethodPrivate),
    ORRERY_METHOD(RenderPipelineManager, DoRenderLoop_Internal, orrery::kMethodPrivate),
};

// "m<row><column>", in the column-major order of the elements.
constexpr FieldDefinition MatrixElement(const char* name, uint32_t index)
{
    // Offsets are counted from the start of a boxed object, so the header's size comes first, and
    // then four bytes for each float. Element 9 lies at the header size plus 36. The index is
    // trusted as given: nothing here limits it to 15.
    return {name, &ClassOf<float>, orrery::kObjectHeaderSize + index * 4};
}
// The index is row + 4 * column, so the first digit of a name changes fastest: m12 is 1 + 4 * 2 =
// 9. Each line of the table is one column of the matrix. Ordering the entries by rows without
// changing the numbers would do no harm, but swapping the numbers would transpose the matrix for
// readers of the fields.
const FieldDefinition kMatrix4x4Fields[] = {
    MatrixElement("m00", 0),  MatrixElement("m10", 1),  MatrixElement("m20", 2),  MatrixElement("m30", 3),
    MatrixElement("m01", 4),  MatrixElement("m11", 5),  MatrixElement("m21", 6),  MatrixElement("m31", 7),
    MatrixElement("m02", 8),  MatrixElement("m12", 9),  MatrixElement("m22", 10), MatrixElement("m32", 11),
    MatrixElement("m03", 12), MatrixElement("m13", 13), MatrixElement("m23", 14), MatrixElement("m33", 15),
};

// The engine object's public members.
const orrery::MethodDefinition kObjectMethods[] = {
    ORRERY_METHOD(Object, get_name),
    ORRERY_METHOD(Object, set_name),
    ORRERY_METHOD(Object, get_hideFlags),
    ORRERY_METHOD(Object, set_hideFlags),
    ORRERY_METHOD(Object, GetInstanceID),
    ORRERY_METHOD(Object, op_Equality),
    ORRERY_METHOD(Object, op_Inequality),
    ORRERY_METHOD(Object, op_Implicit),
    ORRERY_METHOD_NAMED("Instantiate", static_cast<Object* (*)(Object*, Vector3, Quaternion)>(&Object::Instantiate)),
    ORRERY_METHOD_NAMED("Instantiate", static_cast<Object* (*)(Object*, Transform*, bool)>(&Object::Instantiate)),
    ORRERY_METHOD_NAMED("Destroy", static_cast<void (*)(Object*, float)>(&Object::Destroy)),
    ORRERY_METHOD_NAMED("Destroy", static_cast<void (*)(Object*)>(&Object::Destroy)),
    ORRERY_METHOD_NAMED("DestroyObject", static_cast<void (*)(Object*, float)>(&Object::DestroyObject)),
    ORRERY_METHOD_NAMED("DestroyObject", static_cast<void (*)(Object*)>(&Object::DestroyObject)),
    ORRERY_METHOD_NAMED("DestroyImmediate", static_cast<void (*)(Object*, bool)>(&Object::DestroyImmediate)),
    ORRERY_METHOD_NAMED("DestroyImmediate", static_cast<void (*)(Object*)>(&Object::DestroyImmediate)),
    ORRERY_METHOD(Object, DontDestroyOnLoad),
    ORRERY_METHOD_NAMED("FindObjectsOfType",
                        static_cast<orrery::ArrayOf<Object*>* (*)(orrery::ReflectionType*)>(&Object::FindObjectsOfType)),
    ORRERY_METHOD_NAMED("FindObjectOfType", static_cast<Object* (*)(orrery::ReflectionType*)>(&Object::FindObjectOfType)),
};

// One row for each managed class, and a class without a row is unknown to the runtime. Parents and
// enclosing types are resolver functions, so the order of the rows is free. The initializers
// within a row are not: C++20 wants them in the structure's declaration order, for instance
// .enclosing before .typeAttributes and .flags before .fields. Static fields need .staticSize and
// .staticFields together. Classes that must be cleaned up set kClassHasFinalizer. The macros at
// the end add rows in bulk, each followed by a comma here.
const orrery::ClassDefinition kCoreModuleClasses[] = {
    {.namespaceName = kNamespace, .name = "Object", ORRERY_CLASS(Object), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .fields = kObjectFields,
     .methods = kObjectMethods},
    {.namespaceName = kNamespace, .name = "Component", ORRERY_CLASS(Component), .parent = &ClassOf<Object>,
     .methods = kComponentMethods},
    {.namespaceName = kNamespace, .name = "Behaviour", ORRERY_CLASS(Behaviour), .parent = &ClassOf<Component>,
     .methods = kBehaviourMethods},
    {.namespaceName = kNamespace, .name = "Transform", ORRERY_CLASS(Transform), .parent = &ClassOf<Component>,
     .methods = kTransformMethods, .interfaces = kTransformInterfaces},
    {.namespaceName = kNamespace, .name = "GameObject", ORRERY_CLASS(GameObject), .parent = &ClassOf<Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .methods = kGameObjectMethods},
    {.namespaceName = kNamespace, .name = "ScriptableObject", ORRERY_CLASS(ScriptableObject), .parent = &ClassOf<Object>,
     .methods = kScriptableObjectMethods},
    {.namespaceName = kNamespace, .name = "SendMessageOptions", ORRERY_CLASS(SendMessageOptions), .parent = &ClassOf<orrery::Enum>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = orrery::kEnumValueField<SendMessageOptions>},
    {.namespaceName = kNamespace, .name = "NoAllocHelpers", ORRERY_CLASS(NoAllocHelpers), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypeAbstract | orrery::kTypeSealed},
    {.namespaceName = kNamespace, .name = "HideFlags", ORRERY_CLASS(HideFlags), .parent = &ClassOf<orrery::Enum>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = orrery::kEnumValueField<HideFlags>},
    {.namespaceName = kNamespace, .name = "Mathf", ORRERY_CLASS(Mathf), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = kStaticClass, .methods = kMathfMethods},
    {.namespaceName = kNamespace, .name = "Random", ORRERY_CLASS(Random), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = kStaticClass},
    {.namespaceName = kNamespace, .name = "State", ORRERY_CLASS(Random::State), .parent = &ClassOf<orrery::ValueType>,
     .enclosing = &ClassOf<Random>, .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSealed | orrery::kTypeSerializable,
     .fields = kStateFields},
    {.namespaceName = kNamespace, .name = "PlayerPrefs", ORRERY_CLASS(PlayerPrefs), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic, .methods = kPlayerPrefsMethods},
    {.namespaceName = kNamespace, .name = "PlayerPrefsException", ORRERY_CLASS(PlayerPrefsException),
     .parent = &ClassOf<orrery::Exception>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed},
    {.namespaceName = kNamespace, .name = "TextAsset", ORRERY_CLASS(TextAsset), .parent = &ClassOf<Object>,
     .methods = kTextAssetMethods},
    {.namespaceName = kNamespace, .name = "FailedToLoadScriptObject", ORRERY_CLASS(FailedToLoadScriptObject),
     .parent = &ClassOf<Object>, .typeAttributes = orrery::kTypeNotPublic},
    {.namespaceName = kNamespace, .name = "PropertyName", ORRERY_CLASS(PropertyName), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = kPropertyNameFields, .methods = kPropertyNameMethods},
    {.namespaceName = kNamespace, .name = "PropertyNameUtils", ORRERY_CLASS(PropertyNameUtils), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = kStaticClass},
    {.namespaceName = kNamespace, .name = "TrackedReference", ORRERY_CLASS(TrackedReference), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .fields = kTrackedReferenceFields},
    {.namespaceName = kNamespace, .name = "Vector2", ORRERY_CLASS(Vector2), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializableValue, .fields = kVector2Fields, .methods = kVector2Methods},
    {.namespaceName = kNamespace, .name = "Vector3", ORRERY_CLASS(Vector3), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializableValue, .fields = kVector3Fields, .methods = kVector3Methods},
    {.namespaceName = kNamespace, .name = "Vector4", ORRERY_CLASS(Vector4), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializableValue, .fields = kVector4Fields, .methods = kVector4Methods},
    {.namespaceName = kNamespace, .name = "Quaternion", ORRERY_CLASS(Quaternion), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializableValue, .fields = kQuaternionFields, .methods = kQuaternionMethods},
    {.namespaceName = kNamespace, .name = "Matrix4x4", ORRERY_CLASS(Matrix4x4), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializableValue, .fields = kMatrix4x4Fields, .methods = kMatrix4x4Methods},
    {.namespaceName = kNamespace, .name = "Color", ORRERY_CLASS(Color), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializableValue, .fields = kColorFields, .methods = kColorMethods},
    {.namespaceName = kNamespace, .name = "Color32", ORRERY_CLASS(Color32), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializableValue, .fields = kColor32Fields, .methods = kColor32Methods},
    {.namespaceName = kNamespace, .name = "ColorText", ORRERY_CLASS(ColorText), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = kStaticClass},
    {.namespaceName = kNamespace, .name = "ColorUtility", ORRERY_CLASS(ColorUtility), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = kStaticClass, .methods = kColorUtilityMethods},
    {.namespaceName = kNamespace, .name = "GradientColorKey", ORRERY_CLASS(GradientColorKey),
     .parent = &ClassOf<orrery::ValueType>, .typeAttributes = kSerializableValue, .fields = kColorKeyFields},
    {.namespaceName = kNamespace, .name = "GradientAlphaKey", ORRERY_CLASS(GradientAlphaKey),
     .parent = &ClassOf<orrery::ValueType>, .typeAttributes = kSerializableValue, .fields = kAlphaKeyFields},
    {.namespaceName = kNamespace, .name = "Gradient", ORRERY_CLASS(Gradient), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .flags = orrery::kClassHasFinalizer,
     .fields = kHandleFields, .methods = kGradientMethods},
    {.namespaceName = kNamespace, .name = "Rect", ORRERY_CLASS(Rect), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializableValue, .fields = kRectFields, .methods = kRectMethods},
    {.namespaceName = kNamespace, .name = "RectOffset", ORRERY_CLASS(RectOffset), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .flags = orrery::kClassHasFinalizer,
     .fields = kRectOffsetFields, .methods = kRectOffsetMethods},
    {.namespaceName = kNamespace, .name = "Bounds", ORRERY_CLASS(Bounds), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializableValue, .fields = kBoundsFields, .methods = kBoundsMethods},
    {.namespaceName = kNamespace, .name = "LayerMask", ORRERY_CLASS(LayerMask), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializableValue, .fields = kLayerMaskFields},
    {.namespaceName = kNamespace, .name = "Keyframe", ORRERY_CLASS(Keyframe), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializableValue, .fields = kKeyframeFields},
    {.namespaceName = kNamespace, .name = "AnimationCurve", ORRERY_CLASS(AnimationCurve), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed | orrery::kTypeSerializable,
     .flags = orrery::kClassHasFinalizer, .fields = kCurveFields, .methods = kCurveMethods},
    {.namespaceName = kNamespace, .name = "Ray", ORRERY_CLASS(Ray), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializableValue, .fields = kRayFields, .methods = kRayMethods},
    {.namespaceName = kNamespace, .name = "Plane", ORRERY_CLASS(Plane), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializableValue, .fields = kPlaneFields, .methods = kPlaneMethods},
    {.namespaceName = kNamespace, .name = "RangeInt", ORRERY_CLASS(RangeInt), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializableValue, .fields = kRangeIntFields},
    {.namespaceName = "FenraEngine.CSSLayout", .name = "CSSMeasureMode", ORRERY_CLASS(CSSLayout::CSSMeasureMode),
     .parent = &ClassOf<orrery::Enum>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .fields = orrery::kEnumValueField<CSSLayout::CSSMeasureMode>},
    {.namespaceName = "FenraEngine.CSSLayout", .name = "MeasuredSize", ORRERY_CLASS(CSSLayout::MeasuredSize),
     .parent = &ClassOf<orrery::ValueType>, .typeAttributes = kSerializableValue, .fields = kMeasuredSizeFields},
    {.namespaceName = "FenraEngine.CSSLayout", .name = "MeasureFunction", ORRERY_CLASS(CSSLayout::MeasureFunction),
     .parent = &ClassOf<orrery::MulticastDelegate>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed},
    {.namespaceName = "FenraEngine.CSSLayout", .name = "Native", ORRERY_CLASS(CSSLayout::Native),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = kStaticClass, .methods = kNativeMethods,
     .staticSize = sizeof(CSSLayout::Native::Statics), .staticFields = kNativeStaticFields},
    // Transforms and rect transforms.
    {.namespaceName = kNamespace, .name = "Space", ORRERY_CLASS(Space), .parent = &ClassOf<orrery::Enum>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = orrery::kEnumValueField<Space>},
    {.namespaceName = kNamespace, .name = "Enumerator", ORRERY_CLASS(Transform::Enumerator), .parent = &ClassOf<orrery::Object>,
     .enclosing = &ClassOf<Transform>, .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSealed,
     .fields = kTransformEnumeratorFields, .methods = kTransformEnumeratorMethods, .interfaces = kTransformEnumeratorInterfaces},
    {.namespaceName = kNamespace, .name = "RectTransform", ORRERY_CLASS(RectTransform), .parent = &ClassOf<Transform>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .methods = kRectTransformMethods,
     .staticSize = sizeof(RectTransform::Statics), .staticFields = kRectTransformStaticFields},
    {.namespaceName = kNamespace, .name = "Edge", ORRERY_CLASS(RectTransform::Edge), .parent = &ClassOf<orrery::Enum>,
     .enclosing = &ClassOf<RectTransform>, .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSealed,
     .fields = orrery::kEnumValueField<RectTransform::Edge>},
    {.namespaceName = kNamespace, .name = "Axis", ORRERY_CLASS(RectTransform::Axis), .parent = &ClassOf<orrery::Enum>,
     .enclosing = &ClassOf<RectTransform>, .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSealed,
     .fields = orrery::kEnumValueField<RectTransform::Axis>},
    {.namespaceName = kNamespace, .name = "ReapplyDrivenProperties", ORRERY_CLASS(RectTransform::ReapplyDrivenProperties),
     .parent = &ClassOf<orrery::MulticastDelegate>, .enclosing = &ClassOf<RectTransform>,
     .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSealed, .methods = kReapplyDrivenPropertiesMethods},
    {.namespaceName = "FenraEngineInternal", .name = "GenericStack", ORRERY_CLASS(FenraEngineInternal::GenericStack),
     .parent = &ClassOf<orrery::Stack>},
    {.namespaceName = "FenraEngineInternal", .name = "MethodInfoExtensions", ORRERY_CLASS(FenraEngineInternal::MethodInfoExtensions),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = kStaticClass, .methods = kMethodInfoExtensionsMethods},
    {.namespaceName = "FenraEngineInternal", .name = "DelegateExtensions", ORRERY_CLASS(FenraEngineInternal::DelegateExtensions),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = kStaticClass, .methods = kDelegateExtensionsMethods},
    {.namespaceName = "FenraEngineInternal", .name = "DelegateFactory", ORRERY_CLASS(FenraEngineInternal::DelegateFactory),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = kStaticClass, .methods = kDelegateFactoryMethods},

    // Scripts, coroutines, resources, scenes and playables.
    {.namespaceName = kNamespace, .name = "ScriptBehaviour", ORRERY_CLASS(ScriptBehaviour), .parent = &ClassOf<Behaviour>,
     .methods = kScriptBehaviourMethods},
    {.namespaceName = kNamespace, .name = "YieldInstruction", ORRERY_CLASS(YieldInstruction), .parent = &ClassOf<orrery::Object>},
    {.namespaceName = kNamespace, .name = "WaitForEndOfFrame", ORRERY_CLASS(WaitForEndOfFrame),
     .parent = &ClassOf<YieldInstruction>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed},
    {.namespaceName = kNamespace, .name = "WaitForFixedUpdate", ORRERY_CLASS(WaitForFixedUpdate),
     .parent = &ClassOf<YieldInstruction>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed},
    {.namespaceName = kNamespace, .name = "WaitForSeconds", ORRERY_CLASS(WaitForSeconds), .parent = &ClassOf<YieldInstruction>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = kWaitForSecondsFields, .methods = kWaitForSecondsMethods},
    {.namespaceName = kNamespace, .name = "Coroutine", ORRERY_CLASS(Coroutine), .parent = &ClassOf<YieldInstruction>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .flags = orrery::kClassHasFinalizer, .fields = kCoroutineFields},
    {.namespaceName = kNamespace, .name = "AsyncOperation", ORRERY_CLASS(AsyncOperation), .parent = &ClassOf<YieldInstruction>,
     .flags = orrery::kClassHasFinalizer, .fields = kAsyncOperationFields, .methods = kAsyncOperationMethods},
    {.namespaceName = kNamespace, .name = "ConditionalYieldInstruction", ORRERY_CLASS(ConditionalYieldInstruction),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract,
     .methods = kConditionalYieldMethods, .interfaces = kEnumeratorInterface},
    {.namespaceName = kNamespace, .name = "WaitForRealSeconds", ORRERY_CLASS(WaitForRealSeconds),
     .parent = &ClassOf<ConditionalYieldInstruction>, .fields = kWaitForRealSecondsFields, .methods = kWaitForRealSecondsMethods},
    {.namespaceName = kNamespace, .name = "SetupCoroutine", ORRERY_CLASS(SetupCoroutine), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypeNotPublic | orrery::kTypeSealed, .methods = kSetupCoroutineMethods},
    {.namespaceName = kNamespace, .name = "Resources", ORRERY_CLASS(Resources), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed},
    {.namespaceName = "FenraEngine.SceneManagement", .name = "Scene", ORRERY_CLASS(SceneManagement::Scene),
     .parent = &ClassOf<orrery::ValueType>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = kSceneFields},
    {.namespaceName = "FenraEngine.SceneManagement", .name = "LoadSceneMode", ORRERY_CLASS(SceneManagement::LoadSceneMode),
     .parent = &ClassOf<orrery::Enum>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .fields = orrery::kEnumValueField<SceneManagement::LoadSceneMode>},
    {.namespaceName = "FenraEngine.SceneManagement", .name = "SceneManager", ORRERY_CLASS(SceneManagement::SceneManager),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic, .methods = kSceneManagerMethods,
     .staticSize = sizeof(SceneManagement::SceneManager::Statics), .staticFields = kSceneManagerStaticFields},
    {.namespaceName = "FenraEngine.Playables", .name = "PlayableHandle", ORRERY_CLASS(Playables::PlayableHandle),
     .parent = &ClassOf<orrery::ValueType>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .fields = kPlayableHandleFields},
    {.namespaceName = "FenraEngine.Playables", .name = "PlayableOutputHandle", ORRERY_CLASS(Playables::PlayableOutputHandle),
     .parent = &ClassOf<orrery::ValueType>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .fields = kPlayableOutputHandleFields},
    {.namespaceName = "FenraEngine.Playables", .name = "Playable", ORRERY_CLASS(Playables::Playable),
     .parent = &ClassOf<orrery::ValueType>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = kPlayableFields},
    {.namespaceName = "FenraEngine.Playables", .name = "FrameData", ORRERY_CLASS(Playables::FrameData),
     .parent = &ClassOf<orrery::ValueType>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .fields = kFrameDataFields},
    {.namespaceName = "FenraEngine.Playables", .name = "PlayableOutput", ORRERY_CLASS(Playables::PlayableOutput),
     .parent = &ClassOf<orrery::ValueType>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .fields = kPlayableOutputFields},
    {.namespaceName = "FenraEngine.Playables", .name = "ScriptPlayableOutput", ORRERY_CLASS(Playables::ScriptPlayableOutput),
     .parent = &ClassOf<orrery::ValueType>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .fields = kScriptPlayableOutputFields},
    {.namespaceName = "FenraEngine.Playables", .name = "PlayableGraph", ORRERY_CLASS(Playables::PlayableGraph),
     .parent = &ClassOf<orrery::ValueType>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .fields = kPlayableGraphFields},
    {.namespaceName = "FenraEngine.Playables", .name = "PlayableBinding", ORRERY_CLASS(Playables::PlayableBinding),
     .parent = &ClassOf<orrery::ValueType>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .staticSize = sizeof(Playables::PlayableBinding::Statics), .staticFields = kPlayableBindingStaticFields},
    {.namespaceName = "FenraEngine.Playables", .name = "PlayableAsset", ORRERY_CLASS(Playables::PlayableAsset),
     .parent = &ClassOf<ScriptableObject>, .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract,
     .methods = kPlayableAssetMethods},
    {.namespaceName = "FenraEngine.Playables", .name = "PlayableBehaviour", ORRERY_CLASS(Playables::PlayableBehaviour),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract},

    // Input, touches, the on-screen keyboard and the cursor.
    {.namespaceName = kNamespace, .name = "KeyCode", ORRERY_CLASS(KeyCode), .parent = &ClassOf<orrery::Enum>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = orrery::kEnumValueField<KeyCode>},
    {.namespaceName = kNamespace, .name = "TouchPhase", ORRERY_CLASS(TouchPhase), .parent = &ClassOf<orrery::Enum>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = orrery::kEnumValueField<TouchPhase>},
    {.namespaceName = kNamespace, .name = "TouchType", ORRERY_CLASS(TouchType), .parent = &ClassOf<orrery::Enum>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = orrery::kEnumValueField<TouchType>},
    {.namespaceName = kNamespace, .name = "IMECompositionMode", ORRERY_CLASS(IMECompositionMode),
     .parent = &ClassOf<orrery::Enum>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .fields = orrery::kEnumValueField<IMECompositionMode>},
    {.namespaceName = kNamespace, .name = "CursorLockMode", ORRERY_CLASS(CursorLockMode), .parent = &ClassOf<orrery::Enum>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = orrery::kEnumValueField<CursorLockMode>},
    {.namespaceName = kNamespace, .name = "TouchScreenKeyboardType", ORRERY_CLASS(TouchScreenKeyboardType),
     .parent = &ClassOf<orrery::Enum>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .fields = orrery::kEnumValueField<TouchScreenKeyboardType>},
    {.namespaceName = kNamespace, .name = "Touch", ORRERY_CLASS(Touch), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = kTouchFields, .methods = kTouchMethods},
    {.namespaceName = kNamespace, .name = "Gyroscope", ORRERY_CLASS(Gyroscope), .parent = &ClassOf<orrery::Object>,
     .fields = kGyroscopeFields, .methods = kGyroscopeMethods},
    {.namespaceName = kNamespace, .name = "Input", ORRERY_CLASS(Input), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .methods = kInputMethods, .staticSize = sizeof(Input::Statics),
     .staticFields = kInputStaticFields},
    {.namespaceName = kNamespace, .name = "TouchScreenKeyboard_InternalConstructorHelperArguments",
     ORRERY_CLASS(TouchScreenKeyboard_InternalConstructorHelperArguments), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = orrery::kTypeSealed, .fields = kKeyboardArgumentFields},
    {.namespaceName = kNamespace, .name = "TouchScreenKeyboard", ORRERY_CLASS(TouchScreenKeyboard),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .flags = orrery::kClassHasFinalizer, .fields = kKeyboardFields, .methods = kKeyboardMethods},
    {.namespaceName = kNamespace, .name = "Cursor", ORRERY_CLASS(Cursor), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .methods = kCursorMethods},
    // Application, its callbacks from native code, the synchronization context and the render pipeline switch.
    {.namespaceName = kNamespace, .name = "RuntimePlatform", ORRERY_CLASS(RuntimePlatform), .parent = &ClassOf<orrery::Enum>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = orrery::kEnumValueField<RuntimePlatform>},
    {.namespaceName = kNamespace, .name = "SystemLanguage", ORRERY_CLASS(SystemLanguage), .parent = &ClassOf<orrery::Enum>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = orrery::kEnumValueField<SystemLanguage>},
    {.namespaceName = kNamespace, .name = "Application", ORRERY_CLASS(Application), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .methods = kApplicationMethods,
     .staticSize = sizeof(Application::Statics), .staticFields = kApplicationStaticFields},
    {.namespaceName = kNamespace, .name = "LogCallback", ORRERY_CLASS(Application::LogCallback),
     .parent = &ClassOf<orrery::MulticastDelegate>, .enclosing = &ClassOf<Application>,
     .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSealed},
    {.namespaceName = kNamespace, .name = "LowMemoryCallback", ORRERY_CLASS(Application::LowMemoryCallback),
     .parent = &ClassOf<orrery::MulticastDelegate>, .enclosing = &ClassOf<Application>,
     .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSealed},
    {.namespaceName = kNamespace, .name = "BeforeRenderHelper", ORRERY_CLASS(BeforeRenderHelper),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = orrery::kTypeAbstract | orrery::kTypeSealed,
     .staticSize = sizeof(BeforeRenderHelper::Statics), .staticFields = kBeforeRenderStaticFields},
    {.namespaceName = kNamespace, .name = "OrderBlock", ORRERY_CLASS(BeforeRenderHelper::OrderBlock),
     .parent = &ClassOf<orrery::ValueType>, .enclosing = &ClassOf<BeforeRenderHelper>,
     .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSealed, .fields = kOrderBlockFields},
    {.namespaceName = kNamespace, .name = "WorkRequest", ORRERY_CLASS(FenraSynchronizationContext::WorkRequest),
     .parent = &ClassOf<orrery::ValueType>, .enclosing = &ClassOf<FenraSynchronizationContext>,
     .typeAttributes = orrery::kTypeSealed, .fields = kWorkRequestFields},
    {.namespaceName = kNamespace, .name = "FenraSynchronizationContext", ORRERY_CLASS(FenraSynchronizationContext),
     .parent = &ClassOf<orrery::SynchronizationContext>, .typeAttributes = orrery::kTypeSealed,
     .fields = kSynchronizationContextFields, .methods = kSynchronizationContextMethods},
    {.namespaceName = "FenraEngine.Experimental.Rendering", .name = "IRenderPipelineAsset", ORRERY_CLASS(IRenderPipelineAsset),
     .typeAttributes = orrery::kTypePublic | orrery::kTypeInterface | orrery::kTypeAbstract, .methods = kPipelineAssetMethods},
    {.namespaceName = "FenraEngine.Experimental.Rendering", .name = "IRenderPipeline", ORRERY_CLASS(IRenderPipeline),
     .typeAttributes = orrery::kTypePublic | orrery::kTypeInterface | orrery::kTypeAbstract, .methods = kPipelineMethods},
    {.namespaceName = "FenraEngine.Experimental.Rendering", .name = "RenderPipelineManager", ORRERY_CLASS(RenderPipelineManager),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = kStaticClass, .methods = kPipelineManagerMethods,
     .staticSize = sizeof(RenderPipelineManager::Statics), .staticFields = kPipelineManagerStaticFields},
    // Logging, time and device queries.
    {.namespaceName = kNamespace, .name = "LogType", ORRERY_CLASS(LogType), .parent = &ClassOf<orrery::Enum>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = orrery::kEnumValueField<LogType>},
    {.namespaceName = kNamespace, .name = "ILogHandler", ORRERY_CLASS(ILogHandler), .typeAttributes = kInterfaceType,
     .methods = kLogHandlerMethods},
    {.namespaceName = kNamespace, .name = "ILogger", ORRERY_CLASS(ILogger), .typeAttributes = kInterfaceType,
     .methods = kLoggerInterfaceMethods, .interfaces = kLogHandlerInterfaces},
    {.namespaceName = kNamespace, .name = "Logger", ORRERY_CLASS(Logger), .parent = &ClassOf<orrery::Object>,
     .fields = kLoggerFields, .methods = kLoggerMethods, .interfaces = kLoggerInterfaces},
    {.namespaceName = kNamespace, .name = "DebugLogHandler", ORRERY_CLASS(DebugLogHandler), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypeNotPublic, .methods = kDebugLogHandlerMethods, .interfaces = kLogHandlerInterfaces},
    {.namespaceName = kNamespace, .name = "Debug", ORRERY_CLASS(Debug), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .methods = kDebugMethods,
     .staticSize = sizeof(Debug::Statics), .staticFields = kDebugStaticFields},
    {.namespaceName = kNamespace, .name = "FenraException", ORRERY_CLASS(FenraException), .parent = &ClassOf<orrery::Exception>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .methods = kFenraExceptionMethods},
    {.namespaceName = kNamespace, .name = "StackTraceUtility", ORRERY_CLASS(StackTraceUtility), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = kStaticClass, .methods = kStackTraceUtilityMethods, .staticSize = sizeof(StackTraceUtility::Statics),
     .staticFields = kStackTraceUtilityStaticFields},
    {.namespaceName = kNamespace, .name = "UnhandledExceptionHandler", ORRERY_CLASS(UnhandledExceptionHandler),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = orrery::kTypeNotPublic | orrery::kTypeAbstract | orrery::kTypeSealed,
     .methods = kUnhandledExceptionHandlerMethods, .staticSize = sizeof(UnhandledExceptionHandler::Statics),
     .staticFields = kUnhandledExceptionHandlerStaticFields},
    {.namespaceName = kNamespace, .name = "FenraLogWriter", ORRERY_CLASS(FenraLogWriter), .parent = &ClassOf<orrery::TextWriter>,
     .typeAttributes = orrery::kTypeNotPublic, .methods = kLogWriterMethods},
    {.namespaceName = kNamespace, .name = "ClassLibraryInitializer", ORRERY_CLASS(ClassLibraryInitializer),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = orrery::kTypeNotPublic | orrery::kTypeAbstract | orrery::kTypeSealed,
     .methods = kClassLibraryInitializerMethods},
    {.namespaceName = kNamespace, .name = "Screen", ORRERY_CLASS(Screen), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .methods = kScreenMethods},
    {.namespaceName = kNamespace, .name = "RenderTextureFormat", ORRERY_CLASS(RenderTextureFormat), .parent = &ClassOf<orrery::Enum>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = orrery::kEnumValueField<RenderTextureFormat>},
    {.namespaceName = kNamespace, .name = "OperatingSystemFamily", ORRERY_CLASS(OperatingSystemFamily),
     .parent = &ClassOf<orrery::Enum>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .fields = orrery::kEnumValueField<OperatingSystemFamily>},
    {.namespaceName = kNamespace, .name = "FullScreenMovieControlMode", ORRERY_CLASS(FullScreenMovieControlMode),
     .parent = &ClassOf<orrery::Enum>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .fields = orrery::kEnumValueField<FullScreenMovieControlMode>},
    {.namespaceName = kNamespace, .name = "FullScreenMovieScalingMode", ORRERY_CLASS(FullScreenMovieScalingMode),
     .parent = &ClassOf<orrery::Enum>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .fields = orrery::kEnumValueField<FullScreenMovieScalingMode>},
    {.namespaceName = kNamespace, .name = "Handheld", ORRERY_CLASS(Handheld), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .methods = kHandheldMethods},
    {.namespaceName = kNamespace, .name = "SystemInfo", ORRERY_CLASS(SystemInfo), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .methods = kSystemInfoMethods},
    {.namespaceName = kNamespace, .name = "SystemClock", ORRERY_CLASS(SystemClock), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypeNotPublic | orrery::kTypeAbstract | orrery::kTypeSealed, .methods = kSystemClockMethods,
     .staticSize = sizeof(SystemClock::Statics), .staticFields = kSystemClockStaticFields},
    {.namespaceName = "FenraEngine.iOS", .name = "Device", ORRERY_CLASS(iOS::Device), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .methods = kDeviceMethods},
    {.namespaceName = "FenraEngine.iOS", .name = "NotificationHelper", ORRERY_CLASS(iOS::NotificationHelper),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = orrery::kTypeNotPublic | orrery::kTypeAbstract | orrery::kTypeSealed,
     .methods = kNotificationHelperMethods},
    {.namespaceName = "FenraEngine.iOS", .name = "LocalNotification", ORRERY_CLASS(iOS::LocalNotification),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .flags = orrery::kClassHasFinalizer, .fields = kLocalNotificationFields,
     .staticSize = sizeof(iOS::LocalNotification::Statics), .staticFields = kLocalNotificationStaticFields},
    {.namespaceName = "FenraEngine.iOS", .name = "RemoteNotification", ORRERY_CLASS(iOS::RemoteNotification),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .flags = orrery::kClassHasFinalizer, .fields = kRemoteNotificationFields},
    {.namespaceName = kNamespace, .name = "ManagedStreamHelpers", ORRERY_CLASS(ManagedStreamHelpers),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = orrery::kTypeNotPublic | orrery::kTypeAbstract | orrery::kTypeSealed,
     .methods = kStreamHelpersMethods},
    {.namespaceName = kNamespace, .name = "Time", ORRERY_CLASS(Time), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .methods = kTimeMethods},
    // Engine events.
    FENRA_EVENT_CLASSES,
    // Attributes, the engine's attribute queries, the binding attributes and EngineString.
    FENRA_ATTRIBUTE_CLASSES,
    FENRA_BINDING_ATTRIBUTE_CLASSES,
    // Materials, shaders, textures, image conversion, GUI state objects.
    FENRA_GRAPHICS_CLASSES,
    // Sprites, their data helpers and sprite atlases.
    FENRA_SPRITE_CLASSES,
    // Meshes, mesh filters, renderers and sorting layers.
    FENRA_MESH_RENDERER_CLASSES,
    // The player connection and its events.
    FENRA_PLAYER_CONNECTION_CLASSES,
    // Cameras, displays, culling groups, GUI layers, immediate drawing, settings and mouse events.
    FENRA_CAMERA_CLASSES,
    // Animator flags and the behaviours of animator states.
    FENRA_ANIMATION_CLASSES,
    // Particle systems as effects drive them.
    FENRA_PARTICLE_CLASSES,
    // Audio sources and the low-pass filter.
    FENRA_AUDIO_CLASSES,
    // 3D bodies as props and ragdolls drive them.
    FENRA_PHYSICS_CLASSES,
    // What legacy networking hands to scripts.
    FENRA_NETWORK_CLASSES,
};

// Registered with an empty class list: managed code can name this assembly, but the classes of
// this table belong to the core module's assembly. A class added here would have a different
// assembly in its full name.
const orrery::AssemblyDefinition kEngineAssembly{"FenraEngine", {}};
// Ties the class table to its assembly name. The definition refers to the table declared above it,
// so it has to come after the table in the file.
const orrery::AssemblyDefinition kCoreModuleAssembly{"FenraEngine.CoreModule", kCoreModuleClasses};
}
}

// Stands in the global namespace, so start-up code can call it without knowing the engine's types.
// It can be called any number of times; only the first call registers anything.
void RegisterEngineCoreModule()
{
    // The initializer of a function-local static runs once, and C++ makes other threads wait until
    // it has finished, so no caller returns before the module is registered. If a step throws, the
    // static counts as uninitialized and the next call starts again from the first step.
    static const bool s_Registered = [] {
        orrery::RegisterAssembly(FenraEngine::kEngineAssembly);
        orrery::RegisterAssembly(FenraEngine::kCoreModuleAssembly);
        // Comes after both assemblies, so the classes of this module are already registered when
        // the serializer is installed.
        InstallNetworkScriptSerializer();
        // The value carries no information. A static needs something to be initialized with, and
        // the cast to void below keeps the otherwise unread variable from causing a warning.
        return true;
    }();
    (void)s_Registered;
}
