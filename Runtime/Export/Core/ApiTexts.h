#pragma once

// The managed API's own texts and the one class choice that its members
// leave open: exception messages and the composite format strings of the
// value types' ToString.

namespace FenraEngine::texts
{
// Object.Instantiate (source, position, rotation) refuses scriptable objects:
// they have no transform to place (see kRefusedInstantiateClass).
inline constexpr const char* kRefusedInstantiateClass = "ScriptableObject";
inline constexpr const char* kInstantiateNullSource = "The Object you want to instantiate is null.";
inline constexpr const char* kInstantiateScriptableObject =
    "Cannot instantiate a ScriptableObject with a position and rotation";

// PlayerPrefs setters, when the store refuses the value.
inline constexpr const char* kPlayerPrefsStoreFailed = "Could not store preference value";

inline constexpr const char* kIndexOutOfRange = "Invalid index!";
inline constexpr const char* kVectorIndexOutOfRange = "Invalid Vector index!";
inline constexpr const char* kMatrixIndexOutOfRange = "Invalid matrix index!";
inline constexpr const char* kColumnIndexOutOfRange = "Invalid column index!";

inline constexpr const char* kVector2Format = "({0:F1}, {1:F1})";
inline constexpr const char* kVector3Format = "({0:F1}, {1:F1}, {2:F1})";
// Vector4 and Quaternion.
inline constexpr const char* kVector4Format = "({0:F1}, {1:F1}, {2:F1}, {3:F1})";
inline constexpr const char* kColorFormat = "RGBA({0:F3}, {1:F3}, {2:F3}, {3:F3})";
// Color32 and ColorText.FormatRGBA32.
inline constexpr const char* kColor32Format = "RGBA({0}, {1}, {2}, {3})";
inline constexpr const char* kRectFormat = "(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})";
inline constexpr const char* kRectOffsetFormat = "RectOffset (l:{0} r:{1} t:{2} b:{3})";
inline constexpr const char* kBoundsFormat = "Center: {0}, Extents: {1}";
inline constexpr const char* kRayFormat = "Origin: {0}, Dir: {1}";
inline constexpr const char* kPlaneFormat = "(normal:({0:F1}, {1:F1}, {2:F1}), distance:{3:F1})";
inline constexpr const char* kPropertyNameFormat = "{0}";
inline constexpr const char* kMatrix4x4Format =
    "{0:F5}\t{1:F5}\t{2:F5}\t{3:F5}\n{4:F5}\t{5:F5}\t{6:F5}\t{7:F5}\n"
    "{8:F5}\t{9:F5}\t{10:F5}\t{11:F5}\n{12:F5}\t{13:F5}\t{14:F5}\t{15:F5}\n";

// SetupCoroutine.InvokeMoveNext with a zero result address.
inline constexpr const char* kInvokeMoveNextZeroAddress = "The result address of a coroutine step must not be zero.";
inline constexpr const char* kInvokeMoveNextAddressParameter = "returnValueAddress";
}
