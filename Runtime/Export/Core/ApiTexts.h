#pragma once

// The managed API's own texts and the one class choice that its members
// leave open: exception messages and the composite format strings of the
// value types' ToString.

#include <cstdint>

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

// Engine events.
inline constexpr const char* kEventTargetParameter = "target";
inline constexpr const char* kEventMethodParameter = "function";
inline constexpr const char* kInvokeArgumentCount = "Passed argument 'args' is invalid size.";
// Filled with the element's runtime type and the expected type.
inline constexpr const char* kInvokeArgumentTypeFormat = "Passed argument 'args' is of the wrong type. Type:{0} Expected:{1}";
inline constexpr const char* kCachedArgumentType = "The stored argument does not fit the method's parameter.";
// Between the base text and the event's type name in an event's ToString.
inline constexpr const char* kEventToStringSeparator = " ";
// Parts of an assembly-qualified name that a stored argument type drops: the earliest of the three cuts the rest.
inline constexpr const char* kTypeNameVersionMarkers[] = {", Version=", ", Culture=", ", PublicKeyToken="};
// A type of the facade assembly "FenraEngine" (a name ending with the second
// text) is looked up in the core module: the text before the first becomes
// the name, followed by the third.
inline constexpr const char* kTypeNameFacadeMarker = ", FenraEngine";
inline constexpr const char* kTypeNameFacadeSuffix = ", FenraEngine";
inline constexpr const char* kTypeNameCoreModule = ", FenraEngine.CoreModule";
// Transform.parent set on a rect transform, which keeps the world pose.
inline constexpr const char* kRectTransformParentWarning =
    "The parent property keeps this RectTransform's world pose; to keep its local layout values, "
    "call SetParent(parent, false).";
// The RectTransform corner queries with a null array or one of fewer than four elements.
inline constexpr const char* kLocalCornersArrayTooShort = "GetLocalCorners needs an array of at least 4 elements.";
inline constexpr const char* kWorldCornersArrayTooShort = "GetWorldCorners needs an array of at least 4 elements.";
}

// Materials and textures ------------------------------------------------------
namespace FenraEngine::texts
{
// The properties behind Material.color and Material.mainTexture, as the built-in shaders name them.
inline constexpr const char* kMainColorProperty = "_Color";
inline constexpr const char* kMainTextureProperty = "_MainTex";
// Texture.width and Texture.height set on a texture that is not a render texture.
inline constexpr const char* kTextureSizeReadOnly = "Only a render texture's width and height can be set.";
// RenderTexture.GetTemporary's checks of a descriptor, each with its field as the parameter name.
inline constexpr const char* kDescriptorWidth = "The width of a render texture must be greater than zero.";
inline constexpr const char* kDescriptorHeight = "The height of a render texture must be greater than zero.";
inline constexpr const char* kDescriptorVolumeDepth = "The volume depth of a render texture must be greater than zero.";
inline constexpr const char* kDescriptorSamples = "The anti-aliasing sample count must be 1, 2, 4 or 8.";
inline constexpr const char* kDescriptorDepthBits = "The depth buffer bits must be 0, 16 or 24.";
}

// Logging and stack traces ----------------------------------------------------
namespace FenraEngine::texts
{
// Logger.Log hands its message over as this format's one argument.
inline constexpr const char* kLoggerFormat = "{0}";
inline constexpr const char* kLoggerNullText = "Null";
inline constexpr const char* kFenraExceptionMessage = "An engine operation failed.";
inline constexpr int32_t kFenraExceptionResult = -2147467261;  // 0x80004003

// Lines of ExtractFormattedStackTrace:
//   "Game.Player:Jump(Single, Int32) (at Game/Player.cpp:42)\n"
inline constexpr const char* kNamespaceSeparator = ".";
inline constexpr const char* kMemberSeparator = ":";
inline constexpr const char* kParametersOpen = "(";
inline constexpr const char* kParameterSeparator = ", ";
inline constexpr const char* kParametersClose = ")";
inline constexpr const char* kLocationOpen = " (at ";
inline constexpr const char* kLineTerminator = "\n";
// Exception descriptions: "Type: message", and "Rethrow as Type: message" before an outer trace.
inline constexpr const char* kMessageSeparator = ": ";
inline constexpr const char* kRethrowPrefix = "Rethrow as ";
// SetProjectFolder and PostprocessStacktrace: backslashes of file names become slashes.
inline constexpr const char* kFolderSeparatorFrom = "\\";
inline constexpr const char* kFolderSeparatorTo = "/";
inline constexpr const char* kExtractNullException = "ExtractStringFromExceptionInternal called with null exception";
inline constexpr const char* kExtractNotAnException = "ExtractStringFromExceptionInternal called with an object that is not an exception";

// The frames of the class library, the runtime and the engine, in the formatted
// and in the runtime's raw form.
inline constexpr const char* kSystemStacktracePrefixes[6] = {"System.",    "Orrery.",    "FenraEngine.",
                                                             "at System.", "at Orrery.", "at FenraEngine."};
// Frames that ExtractFormattedStackTrace lists without their location: the
// logging classes, the log-trace entry, and the runtime's coroutine enumerator.
inline constexpr const char* kUnlocatedNamespace = "FenraEngine";
inline constexpr const char* kUnlocatedTypes[3] = {"Debug", "Logger", "DebugLogHandler"};
inline constexpr const char* kUnlocatedMethodType = "StackTraceUtility";
inline constexpr const char* kUnlocatedMethod = "ExtractStackTrace";
inline constexpr const char* kUnlocatedRuntimeNamespace = "Orrery";
inline constexpr const char* kUnlocatedRuntimeType = "CoroutineEnumerator";

// PostprocessStacktrace, over formatted lines and the runtime's raw frames (Platform/Orrery/ShadowStack.h):
//   "  at Game.Player:Jump(Single) in <Game/Player.cpp>:42"
//   "  at Game.Player:Update() (from native)"
//   "  (native frames)"
// Lines starting with it are dropped.
inline constexpr const char* kTraceSkippedLine = "(native frames)";
// Stripping: the engine's own invocation of script code; it and everything below it are dropped.
inline constexpr const char* kTraceEngineEntry = "FenraEngine.SetupCoroutine:Invoke";
// Stripping: a system frame followed by a non-system one loses its location from here.
inline constexpr const char* kTraceSystemLocation = " in <";
// Frames of the logging path itself, dropped.
inline constexpr const char* kTraceLoggingFrames[3] = {"FenraEngine.Debug:Log", "FenraEngine.Logger:Log",
                                                       "FenraEngine.DebugLogHandler:"};
// Stripping: frames of this class without a location (ending in kTraceEndMarker) are dropped.
inline constexpr const char* kTraceWrapperFrame = "FenraEngine.StackTraceUtility:";
inline constexpr const char* kTraceEndMarker = ")";
// Cut from the start of a frame.
inline constexpr const char* kTraceFramePrefix = "at ";
// Removed up to and with the next kTraceEndMarker.
inline constexpr const char* kTraceNativeEntry = " (from native";
// Removed wherever it occurs.
inline constexpr const char* kTraceRemoved = ">";
// Five characters replaced by kLocationOpen, with kParametersClose appended to the line.
inline constexpr const char* kTraceLocation = " in <";
}

// ManagedStreamHelpers.
namespace FenraEngine::texts
{
inline constexpr const char* kStreamCannotRead = "Stream does not support reading.";
inline constexpr const char* kStreamCannotSeek = "Stream does not support seeking.";
inline constexpr const char* kStreamResultAddressZero = "Return value address cannot be 0.";
}

// Meshes and renderers.
namespace FenraEngine::texts
{
// Filled with the mesh's name.
inline constexpr const char* kMeshCantAccessIndicesFormat =
    "Not allowed to access triangles/indices on mesh '{0}' (isReadable is false; Read/Write must be enabled in "
    "import settings)";
// Filled with kMeshTrianglesWord or kMeshIndicesWord.
inline constexpr const char* kMeshSubmeshOutOfRangeFormat = "Failed accessing {0}. Submesh index is out of bounds.";
inline constexpr const char* kMeshTrianglesWord = "triangles";
inline constexpr const char* kMeshIndicesWord = "indices";
inline constexpr const char* kMeshUVIndexOutOfRange = "The uv index is invalid. Must be in the range 0 to 3.";
inline constexpr const char* kMeshCantRecalculateBoundsFormat =
    "Not allowed to call RecalculateBounds() on mesh '{0}' (isReadable is false)";
inline constexpr const char* kMeshCantRecalculateNormalsFormat =
    "Not allowed to call RecalculateNormals() on mesh '{0}' (isReadable is false)";
inline constexpr const char* kMeshUnknownChannel = "The vertex channel is invalid.";
inline constexpr const char* kMeshChannelElementType = "The channel's array is not of the requested element type.";
// Renderer.materials set to null.
inline constexpr const char* kRendererMaterialsNull = "Renderer.materials cannot be set to null.";
}
