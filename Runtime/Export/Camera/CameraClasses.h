/*
 * Describes C++ classes to the runtime as constant data, so that scripts and native code can find
 * their fields and methods by name. Small arrays list the fields, static fields and methods of one
 * type, and the macro at the end expands to the class entries that point at those arrays. A new
 * script-visible member therefore needs a row in its array, and a new type also needs an entry in
 * the macro. Static field rows and staticSize both come from a class's Statics struct, the same
 * struct its GetStatics lays over the storage. The arrays are inline constexpr, so several source
 * files can include them without duplicate definitions.
 */
#pragma once

// Registration tables of the cameras, displays, culling groups, GUI layers,
// immediate drawing, gizmos, lights, render settings and mouse events,
// listed by the core module.

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Camera/SendMouseEvents.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Texture.h"

namespace FenraEngine::camera_tables
{
using orrery::ClassOf;
using orrery::FieldDefinition;
using orrery::MethodDefinition;

// Sealed types cannot be derived from, so this suits the classes here that have no subclasses.
inline constexpr uint32_t kSealed = orrery::kTypePublic | orrery::kTypeSealed;
// Nested types have their own visibility values in CLI metadata, so a type declared inside another
// takes this one and not kSealed.
inline constexpr uint32_t kNestedSealed = orrery::kTypeNestedPublic | orrery::kTypeSealed;
inline constexpr uint32_t kStaticClass = orrery::kTypePublic | orrery::kTypeAbstract | orrery::kTypeSealed;
// Public static fields can be read and assigned by scripts directly, which is how handlers reach
// the camera callback slots.
inline constexpr uint32_t kStatic = orrery::kFieldPublic | orrery::kFieldStatic;
// For static state that belongs to the class itself and is hidden from ordinary script access.
inline constexpr uint32_t kPrivateStatic = orrery::kFieldPrivate | orrery::kFieldStatic;
// CLI metadata requires a constructor to carry both special-name flags along with the name .ctor;
// a row without them would describe an ordinary method.
inline constexpr uint32_t kConstructorFlags =
    orrery::kMethodPublic | orrery::kMethodSpecialName | orrery::kMethodRTSpecialName;
// Delegate Invoke methods are virtual in CLI metadata, so the delegate tables below pass this in
// place of the macro's default flags.
inline constexpr uint32_t kInvokeFlags = orrery::kMethodPublic | orrery::kMethodVirtual;

// These are the slots the Camera Fire methods read. A script that assigns one changes the same
// memory that Camera::GetStatics returns.
inline constexpr FieldDefinition kCameraStaticFields[] = {
    ORRERY_STATIC_FIELD(Camera::Statics, onPreCull, kStatic),
    ORRERY_STATIC_FIELD(Camera::Statics, onPreRender, kStatic),
    ORRERY_STATIC_FIELD(Camera::Statics, onPostRender, kStatic),
};
// Scripts can reach only what is listed, so helpers such as GetStatics are left out. The three
// Fire methods must stay, because native rendering calls them by name. Some properties have one
// accessor: aspect and pixelRect can only be read, backgroundColor can only be set.
inline constexpr MethodDefinition kCameraMethods[] = {
    ORRERY_METHOD(Camera, get_fieldOfView),        ORRERY_METHOD(Camera, set_fieldOfView),
    ORRERY_METHOD(Camera, get_nearClipPlane),      ORRERY_METHOD(Camera, set_nearClipPlane),
    ORRERY_METHOD(Camera, get_farClipPlane),       ORRERY_METHOD(Camera, set_farClipPlane),
    ORRERY_METHOD(Camera, get_orthographicSize),   ORRERY_METHOD(Camera, set_orthographicSize),
    ORRERY_METHOD(Camera, get_orthographic),       ORRERY_METHOD(Camera, set_orthographic),
    ORRERY_METHOD(Camera, get_transparencySortMode), ORRERY_METHOD(Camera, set_transparencySortMode),
    ORRERY_METHOD(Camera, get_depth),              ORRERY_METHOD(Camera, set_depth),
    ORRERY_METHOD(Camera, get_aspect),             ORRERY_METHOD(Camera, get_cullingMask),
    ORRERY_METHOD(Camera, set_cullingMask),        ORRERY_METHOD(Camera, get_eventMask),
    ORRERY_METHOD(Camera, set_eventMask),          ORRERY_METHOD(Camera, set_backgroundColor),
    ORRERY_METHOD(Camera, get_rect),               ORRERY_METHOD(Camera, set_rect),
    ORRERY_METHOD(Camera, get_pixelRect),          ORRERY_METHOD(Camera, get_targetTexture),
    ORRERY_METHOD(Camera, set_targetTexture),      ORRERY_METHOD(Camera, get_pixelWidth),
    ORRERY_METHOD(Camera, get_pixelHeight),        ORRERY_METHOD(Camera, ResetWorldToCameraMatrix),
    ORRERY_METHOD(Camera, get_projectionMatrix),   ORRERY_METHOD(Camera, set_projectionMatrix),
    ORRERY_METHOD(Camera, ResetProjectionMatrix),  ORRERY_METHOD(Camera, get_clearFlags),
    ORRERY_METHOD(Camera, set_clearFlags),         ORRERY_METHOD(Camera, get_targetDisplay),
    ORRERY_METHOD(Camera, get_depthTextureMode),   ORRERY_METHOD(Camera, set_depthTextureMode),
    ORRERY_METHOD(Camera, get_renderingPath),      ORRERY_METHOD(Camera, set_renderingPath),
    ORRERY_METHOD(Camera, WorldToScreenPoint),     ORRERY_METHOD(Camera, WorldToViewportPoint),
    ORRERY_METHOD(Camera, ViewportToWorldPoint),   ORRERY_METHOD(Camera, ScreenToWorldPoint),
    ORRERY_METHOD(Camera, ScreenToViewportPoint),  ORRERY_METHOD(Camera, ScreenPointToRay),
    ORRERY_METHOD(Camera, get_main),               ORRERY_METHOD(Camera, get_current),
    ORRERY_METHOD(Camera, get_allCameras),         ORRERY_METHOD(Camera, get_allCamerasCount),
    ORRERY_METHOD(Camera, GetAllCameras),          ORRERY_METHOD(Camera, Render),
    ORRERY_METHOD(Camera, RaycastTry),             ORRERY_METHOD(Camera, RaycastTry2D),
    ORRERY_METHOD(Camera, FireOnPreCull),          ORRERY_METHOD(Camera, FireOnPreRender),
    ORRERY_METHOD(Camera, FireOnPostRender),
};
// A delegate type needs its Invoke row so that a script call on the callback reaches the C++
// method.
inline constexpr MethodDefinition kCameraCallbackMethods[] = {
    ORRERY_METHOD(Camera::CameraCallback, Invoke, kInvokeFlags)};

// Assembly visibility is what C# calls internal: code in the same assembly can use the handle,
// other scripts cannot.
inline constexpr FieldDefinition kDisplayFields[] = {ORRERY_FIELD(Display, nativeDisplay, orrery::kFieldAssembly)};
// All three slots are filled by the first Display::GetStatics call. Storage that has not been
// through it still holds a null list.
inline constexpr FieldDefinition kDisplayStaticFields[] = {
    ORRERY_STATIC_FIELD(Display::Statics, displays, kStatic),
    ORRERY_STATIC_FIELD(Display::Statics, main, kStatic),
    ORRERY_STATIC_FIELD(Display::Statics, onDisplaysUpdated, kStatic),
};
// Both constructors share the name .ctor and differ only in parameters. Construct is overloaded,
// so its address is ambiguous until the cast picks one. RecreateDisplayList and
// FireDisplaysUpdated are listed because native code calls them.
inline constexpr MethodDefinition kDisplayMethods[] = {
    ORRERY_METHOD_NAMED(".ctor", static_cast<void (Display::*)()>(&Display::Construct), kConstructorFlags),
    ORRERY_METHOD_NAMED(".ctor", static_cast<void (Display::*)(void*)>(&Display::Construct), kConstructorFlags),
    ORRERY_METHOD(Display, get_renderingWidth),
    ORRERY_METHOD(Display, get_renderingHeight),
    ORRERY_METHOD(Display, get_systemWidth),
    ORRERY_METHOD(Display, get_systemHeight),
    ORRERY_METHOD(Display, RelativeMouseAt),
    ORRERY_METHOD(Display, RecreateDisplayList),
    ORRERY_METHOD(Display, FireDisplaysUpdated),
};
inline constexpr MethodDefinition kDisplaysUpdatedMethods[] = {
    ORRERY_METHOD(Display::DisplaysUpdatedDelegate, Invoke, kInvokeFlags)};

// The padding bytes of the C++ struct are not listed. The three fields take 4 + 1 + 1 = 6 bytes,
// and the 4-byte alignment of the index rounds that up to 8, the size the struct asserts.
inline constexpr FieldDefinition kCullingGroupEventFields[] = {
    ORRERY_FIELD(CullingGroupEvent, m_Index, orrery::kFieldPrivate),
    ORRERY_FIELD(CullingGroupEvent, m_PrevState, orrery::kFieldPrivate),
    ORRERY_FIELD(CullingGroupEvent, m_ThisState, orrery::kFieldPrivate),
};
// These accessors decode the two state bytes. With a previous state of 0x03 and a current state of
// 0x85, hasBecomeVisible is true because the high bit is newly set, currentDistance is 0x85 & 0x7F
// = 5 and previousDistance is 3.
inline constexpr MethodDefinition kCullingGroupEventMethods[] = {
    ORRERY_METHOD(CullingGroupEvent, get_index),          ORRERY_METHOD(CullingGroupEvent, get_isVisible),
    ORRERY_METHOD(CullingGroupEvent, get_wasVisible),     ORRERY_METHOD(CullingGroupEvent, get_hasBecomeVisible),
    ORRERY_METHOD(CullingGroupEvent, get_hasBecomeInvisible), ORRERY_METHOD(CullingGroupEvent, get_currentDistance),
    ORRERY_METHOD(CullingGroupEvent, get_previousDistance),
};
// Native culling reads arrays of this struct directly, so the managed layout must match: position
// at offset 0, radius at 12, 16 bytes in all.
inline constexpr FieldDefinition kBoundingSphereFields[] = {
    ORRERY_FIELD(BoundingSphere, position),
    ORRERY_FIELD(BoundingSphere, radius),
};
// The handler, camera and sphere array are private, so scripts go through the accessors. That
// matters for the camera and the spheres, whose setters also inform the native side; writing the
// fields alone would not.
inline constexpr FieldDefinition kCullingGroupFields[] = {
    ORRERY_FIELD(CullingGroup, nativeGroup, orrery::kFieldAssembly),
    ORRERY_FIELD(CullingGroup, onStateChanged, orrery::kFieldPrivate),
    ORRERY_FIELD(CullingGroup, m_TargetCamera, orrery::kFieldPrivate),
    ORRERY_FIELD(CullingGroup, m_BoundingSpheres, orrery::kFieldPrivate),
};
// Finalize has no row: it is a virtual override, and the class entry announces it with
// kClassHasFinalizer. SendEvents is listed because native culling calls it.
// SetDistanceReferencePoint has two rows under one name, each with a cast to select the Vector3 or
// the Transform overload.
inline constexpr MethodDefinition kCullingGroupMethods[] = {
    ORRERY_CONSTRUCTOR(CullingGroup, Construct),
    ORRERY_METHOD(CullingGroup, Dispose),
    ORRERY_METHOD(CullingGroup, SendEvents),
    ORRERY_METHOD(CullingGroup, get_onStateChanged),
    ORRERY_METHOD(CullingGroup, set_onStateChanged),
    ORRERY_METHOD(CullingGroup, get_enabled),
    ORRERY_METHOD(CullingGroup, set_enabled),
    ORRERY_METHOD(CullingGroup, get_targetCamera),
    ORRERY_METHOD(CullingGroup, set_targetCamera),
    ORRERY_METHOD(CullingGroup, SetBoundingSpheres),
    ORRERY_METHOD(CullingGroup, SetBoundingSphereCount),
    ORRERY_METHOD(CullingGroup, SetBoundingDistances),
    ORRERY_METHOD_NAMED("SetDistanceReferencePoint",
                        static_cast<void (CullingGroup::*)(Vector3)>(&CullingGroup::SetDistanceReferencePoint)),
    ORRERY_METHOD_NAMED("SetDistanceReferencePoint",
                        static_cast<void (CullingGroup::*)(Transform*)>(&CullingGroup::SetDistanceReferencePoint)),
    ORRERY_METHOD(CullingGroup, IsVisible),
    ORRERY_METHOD(CullingGroup, GetDistance),
};
// The Invoke signature takes the event by value, so a handler gets its own copy of the record.
inline constexpr MethodDefinition kStateChangedMethods[] = {
    ORRERY_METHOD(CullingGroup::StateChanged, Invoke, kInvokeFlags)};

// GUIElement has no table of this kind because it adds no members to Behaviour. Its class entry is
// also left unsealed, since GUIText derives from it.
inline constexpr MethodDefinition kGUILayerMethods[] = {ORRERY_METHOD(GUILayer, HitTest)};

inline constexpr MethodDefinition kGLMethods[] = {
    ORRERY_METHOD(GL, Vertex3),    ORRERY_METHOD(GL, TexCoord3), ORRERY_METHOD(GL, TexCoord2),
    ORRERY_METHOD(GL, set_invertCulling), ORRERY_METHOD(GL, PushMatrix), ORRERY_METHOD(GL, PopMatrix),
    ORRERY_METHOD(GL, LoadOrtho),  ORRERY_METHOD(GL, Begin),     ORRERY_METHOD(GL, End),
};

// A plain record of drawing parameters with fields and no methods. Its class entry has the sealed
// flag but not the public one, so the type is hidden outside its assembly.
inline constexpr FieldDefinition kDrawTextureArgumentFields[] = {
    ORRERY_FIELD(Internal_DrawTextureArguments, screenRect),
    ORRERY_FIELD(Internal_DrawTextureArguments, sourceRect),
    ORRERY_FIELD(Internal_DrawTextureArguments, leftBorder),
    ORRERY_FIELD(Internal_DrawTextureArguments, rightBorder),
    ORRERY_FIELD(Internal_DrawTextureArguments, topBorder),
    ORRERY_FIELD(Internal_DrawTextureArguments, bottomBorder),
    ORRERY_FIELD(Internal_DrawTextureArguments, color),
    ORRERY_FIELD(Internal_DrawTextureArguments, borderWidths),
    ORRERY_FIELD(Internal_DrawTextureArguments, cornerRadiuses),
    ORRERY_FIELD(Internal_DrawTextureArguments, pass),
    ORRERY_FIELD(Internal_DrawTextureArguments, texture),
    ORRERY_FIELD(Internal_DrawTextureArguments, mat),
};
// Despite its constant-like name, this is a slot in Graphics::Statics, so its value sits in the
// class's static storage and is not a compile-time literal.
inline constexpr FieldDefinition kGraphicsStaticFields[] = {
    ORRERY_STATIC_FIELD(Graphics::Statics, kMaxDrawMeshInstanceCount, kPrivateStatic)};
// Each Blit overload needs its own row and cast. The functions are static, so the cast target is a
// plain function pointer, not the member pointer used for the CullingGroup overloads.
inline constexpr MethodDefinition kGraphicsMethods[] = {
    ORRERY_METHOD(Graphics, Internal_GetMaxDrawMeshInstanceCount),
    ORRERY_METHOD(Graphics, Internal_DrawTexture),
    ORRERY_METHOD_NAMED("Blit", static_cast<void (*)(Texture*, RenderTexture*)>(&Graphics::Blit)),
    ORRERY_METHOD_NAMED("Blit",
                        static_cast<void (*)(Texture*, RenderTexture*, Material*, int32_t)>(&Graphics::Blit)),
};

// The color can be read and set, but the matrix has only a setter row, so a lookup of get_matrix
// finds nothing in this table.
inline constexpr MethodDefinition kGizmosMethods[] = {
    ORRERY_METHOD(Gizmos, DrawLine),     ORRERY_METHOD(Gizmos, DrawWireSphere), ORRERY_METHOD(Gizmos, DrawSphere),
    ORRERY_METHOD(Gizmos, DrawWireCube), ORRERY_METHOD(Gizmos, DrawCube),       ORRERY_METHOD(Gizmos, DrawIcon),
    ORRERY_METHOD(Gizmos, get_color),    ORRERY_METHOD(Gizmos, set_color),      ORRERY_METHOD(Gizmos, set_matrix),
};

// Only the color accessors are described. Enabling and other shared behavior would come from the
// parent named in the class entry, Behaviour.
inline constexpr MethodDefinition kLightMethods[] = {ORRERY_METHOD(Light, get_color), ORRERY_METHOD(Light, set_color)};

// Fog color and ambient light have both accessors, while fog density can only be set through this
// table.
inline constexpr MethodDefinition kRenderSettingsMethods[] = {
    ORRERY_METHOD(RenderSettings, get_fogColor),    ORRERY_METHOD(RenderSettings, set_fogColor),
    ORRERY_METHOD(RenderSettings, set_fogDensity),  ORRERY_METHOD(RenderSettings, get_ambientLight),
    ORRERY_METHOD(RenderSettings, set_ambientLight),
};

// A nested value type that pairs a target with a camera; the class entry names SendMouseEvents as
// its enclosing type.
inline constexpr FieldDefinition kMouseHitFields[] = {
    ORRERY_FIELD(SendMouseEvents::MouseHit, target),
    ORRERY_FIELD(SendMouseEvents::MouseHit, camera),
};
// Every slot here is private, so scripts cannot reach this state by ordinary access. The offsets
// come from SendMouseEvents::Statics, and the class entry must take its staticSize from the same
// struct or the later slots would fall outside the storage.
inline constexpr FieldDefinition kSendMouseEventsStaticFields[] = {
    ORRERY_STATIC_FIELD(SendMouseEvents::Statics, mouseUsed, kPrivateStatic),
    ORRERY_STATIC_FIELD(SendMouseEvents::Statics, lastHits, kPrivateStatic),
    ORRERY_STATIC_FIELD(SendMouseEvents::Statics, mouseDownHits, kPrivateStatic),
    ORRERY_STATIC_FIELD(SendMouseEvents::Statics, currentHits, kPrivateStatic),
    ORRERY_STATIC_FIELD(SendMouseEvents::Statics, cameras, kPrivateStatic),
    ORRERY_STATIC_FIELD(SendMouseEvents::Statics, messages, kPrivateStatic),
};
// The class is declared abstract and sealed, the CLI form of a C# static class, so both rows are
// entry points that need no instance.
inline constexpr MethodDefinition kSendMouseEventsMethods[] = {
    ORRERY_METHOD(SendMouseEvents, DoSendMouseEvents),
    ORRERY_METHOD(SendMouseEvents, SetMouseMoved),
};
}

// Builds the class entry for one enum. The # operator turns the argument into its managed name, so
// RenderingPath is registered as "RenderingPath" and the C++ and script names cannot drift apart.
// The argument must be unqualified for the same reason.
#define FENRA_CAMERA_ENUM(Type)                                                                                      \
    {.namespaceName = "FenraEngine", .name = #Type, ORRERY_CLASS(Type), .parent = &orrery::ClassOf<orrery::Enum>,      \
     .typeAttributes = camera_tables::kSealed, .fields = orrery::kEnumValueField<Type>}

// Expands to a comma-separated list with no final comma, meant for an array initializer in
// namespace FenraEngine, where camera_tables and the class names resolve. Designated initializers
// must follow the order of the struct's members, so keep the order used here: parent, enclosing,
// attributes, flags, fields, methods, statics. A parent is given as the address of the ClassOf
// function, so a table can name a class before the runtime has created it. Nested types also set
// enclosing. Each line but the last ends in a backslash, so a line comment inside would swallow
// the rest.
#define FENRA_CAMERA_CLASSES                                                                                           \
    FENRA_CAMERA_ENUM(TransparencySortMode), FENRA_CAMERA_ENUM(CameraClearFlags),                                     \
        FENRA_CAMERA_ENUM(DepthTextureMode), FENRA_CAMERA_ENUM(RenderingPath),                                         \
        {.namespaceName = "FenraEngine", .name = "Camera", ORRERY_CLASS(Camera), .parent = &orrery::ClassOf<Behaviour>, \
         .typeAttributes = camera_tables::kSealed, .methods = camera_tables::kCameraMethods,                           \
         .staticSize = sizeof(Camera::Statics), .staticFields = camera_tables::kCameraStaticFields},                   \
        {.namespaceName = "FenraEngine", .name = "CameraCallback", ORRERY_CLASS(Camera::CameraCallback),              \
         .parent = &orrery::ClassOf<orrery::MulticastDelegate>, .enclosing = &orrery::ClassOf<Camera>,                 \
         .typeAttributes = camera_tables::kNestedSealed, .methods = camera_tables::kCameraCallbackMethods},            \
        {.namespaceName = "FenraEngine", .name = "Display", ORRERY_CLASS(Display),                                    \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = camera_tables::kSealed,                         \
         .fields = camera_tables::kDisplayFields, .methods = camera_tables::kDisplayMethods,                           \
         .staticSize = sizeof(Display::Statics), .staticFields = camera_tables::kDisplayStaticFields},                 \
        {.namespaceName = "FenraEngine", .name = "DisplaysUpdatedDelegate", ORRERY_CLASS(Display::DisplaysUpdatedDelegate), \
         .parent = &orrery::ClassOf<orrery::MulticastDelegate>, .enclosing = &orrery::ClassOf<Display>,                \
         .typeAttributes = camera_tables::kNestedSealed, .methods = camera_tables::kDisplaysUpdatedMethods},           \
        {.namespaceName = "FenraEngine", .name = "CullingGroupEvent", ORRERY_CLASS(CullingGroupEvent),                \
         .parent = &orrery::ClassOf<orrery::ValueType>, .typeAttributes = camera_tables::kSealed,                      \
         .fields = camera_tables::kCullingGroupEventFields, .methods = camera_tables::kCullingGroupEventMethods},      \
        {.namespaceName = "FenraEngine", .name = "BoundingSphere", ORRERY_CLASS(BoundingSphere),                      \
         .parent = &orrery::ClassOf<orrery::ValueType>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,  \
         .fields = camera_tables::kBoundingSphereFields},                                                              \
        {.namespaceName = "FenraEngine", .name = "CullingGroup", ORRERY_CLASS(CullingGroup),                          \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = camera_tables::kSealed,                         \
         .flags = orrery::kClassHasFinalizer, .fields = camera_tables::kCullingGroupFields,                            \
         .methods = camera_tables::kCullingGroupMethods},                                                              \
        {.namespaceName = "FenraEngine", .name = "StateChanged", ORRERY_CLASS(CullingGroup::StateChanged),            \
         .parent = &orrery::ClassOf<orrery::MulticastDelegate>, .enclosing = &orrery::ClassOf<CullingGroup>,           \
         .typeAttributes = camera_tables::kNestedSealed, .methods = camera_tables::kStateChangedMethods},              \
        {.namespaceName = "FenraEngine", .name = "GUIElement", ORRERY_CLASS(GUIElement),                              \
         .parent = &orrery::ClassOf<Behaviour>, .typeAttributes = orrery::kTypePublic},                                \
        {.namespaceName = "FenraEngine", .name = "GUILayer", ORRERY_CLASS(GUILayer),                                  \
         .parent = &orrery::ClassOf<Behaviour>, .typeAttributes = camera_tables::kSealed,                              \
         .methods = camera_tables::kGUILayerMethods},                                                                  \
        {.namespaceName = "FenraEngine", .name = "GL", ORRERY_CLASS(GL), .parent = &orrery::ClassOf<orrery::Object>,   \
         .typeAttributes = camera_tables::kSealed, .methods = camera_tables::kGLMethods},                              \
        {.namespaceName = "FenraEngine", .name = "Internal_DrawTextureArguments",                                     \
         ORRERY_CLASS(Internal_DrawTextureArguments), .parent = &orrery::ClassOf<orrery::ValueType>,                   \
         .typeAttributes = orrery::kTypeSealed, .fields = camera_tables::kDrawTextureArgumentFields},                  \
        {.namespaceName = "FenraEngine", .name = "Graphics", ORRERY_CLASS(Graphics),                                  \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = camera_tables::kSealed,                         \
         .methods = camera_tables::kGraphicsMethods, .staticSize = sizeof(Graphics::Statics),                          \
         .staticFields = camera_tables::kGraphicsStaticFields},                                                        \
        {.namespaceName = "FenraEngine", .name = "Gizmos", ORRERY_CLASS(Gizmos),                                      \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = camera_tables::kSealed,                         \
         .methods = camera_tables::kGizmosMethods},                                                                    \
        {.namespaceName = "FenraEngine", .name = "Light", ORRERY_CLASS(Light), .parent = &orrery::ClassOf<Behaviour>,  \
         .typeAttributes = camera_tables::kSealed, .methods = camera_tables::kLightMethods},                           \
        {.namespaceName = "FenraEngine", .name = "RenderSettings", ORRERY_CLASS(RenderSettings),                      \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = camera_tables::kSealed,                         \
         .methods = camera_tables::kRenderSettingsMethods},                                                            \
        {.namespaceName = "FenraEngine", .name = "SendMouseEvents", ORRERY_CLASS(SendMouseEvents),                    \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypeNotPublic | orrery::kTypeAbstract | orrery::kTypeSealed, \
         .methods = camera_tables::kSendMouseEventsMethods, .staticSize = sizeof(SendMouseEvents::Statics),            \
         .staticFields = camera_tables::kSendMouseEventsStaticFields},                                                 \
        {.namespaceName = "FenraEngine", .name = "MouseHit", ORRERY_CLASS(SendMouseEvents::MouseHit),                 \
         .parent = &orrery::ClassOf<orrery::ValueType>, .enclosing = &orrery::ClassOf<SendMouseEvents>,                \
         .typeAttributes = camera_tables::kNestedSealed, .fields = camera_tables::kMouseHitFields}
