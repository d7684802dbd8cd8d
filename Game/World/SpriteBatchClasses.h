/*
 * Describes the sprite types to the Orrery runtime as constant data: field and method tables
 * first, then macros that turn them into class entries. Where a type has content fields, their
 * definitions come from the class itself; runtime state and methods are listed here by hand, so a
 * newly declared one appears in the tables only once a line is added. The entries refer to the
 * tables through sprite_batch_tables without naming the outer namespace, so the macros must be
 * expanded where the names in Game can be found.
 */
#pragma once

// Registration tables of the sprite batches, their quads and frame
// animations, and the mesh sprites, listed in GAME_WORLD_CLASSES.

#include "Game/World/BatchedSprite.h"
#include "Game/World/MeshSprite.h"
#include "Game/World/SpriteBatch.h"
#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/Registration.h"

namespace Game::sprite_batch_tables
{
using orrery::kFieldNotSerialized;
using orrery::kFieldPrivate;
using orrery::kFieldPublic;
// For public state built while running: open to other code, yet marked as not serialized. Private
// fields in the tables below carry kFieldPrivate alone.
inline constexpr uint32_t kRuntime = kFieldPublic | kFieldNotSerialized;
using Vector2 = FenraEngine::Vector2;
using Vector3 = FenraEngine::Vector3;

// The handler is a delegate type, with MulticastDelegate as the parent in its class entry, so
// calling it through Invoke is all that is listed.
inline constexpr orrery::MethodDefinition kCompleteHandlerMethods[] = {
    ORRERY_METHOD(SpriteAnimationCompleteHandler, Invoke)};

// The content fields are the whole table here. With no runtime state to add, the definitions are
// used directly instead of through WithContentFields.
inline constexpr auto kFrameAnimationFields = SpriteFrameAnimation::ContentFieldDefinitions();
// Construct is an ordinary C++ method that is called after the object has been allocated.
// ORRERY_CONSTRUCTOR enters it as the type's constructor, while the other methods go in under
// their own names.
inline constexpr orrery::MethodDefinition kFrameAnimationMethods[] = {
    ORRERY_CONSTRUCTOR(SpriteFrameAnimation, Construct), ORRERY_METHOD(SpriteFrameAnimation, Reset),
    ORRERY_METHOD(SpriteFrameAnimation, PrepareReverse), ORRERY_METHOD(SpriteFrameAnimation, GetNextFrame),
    ORRERY_METHOD(SpriteFrameAnimation, BuildFromGrid),  ORRERY_METHOD(SpriteFrameAnimation, SetFrames),
    ORRERY_METHOD(SpriteFrameAnimation, AppendFrames)};

// Quads are made by SpriteBatch::Grow while running, so there are no content definitions to join
// and each field is listed by hand. The access flags describe the fields to the runtime and do not
// limit C++ code: SpriteBatch reads batch, client, hidden and currentAnimation directly although
// they are entered as private. Changing a flag here therefore leaves the C++ access as it is, and
// the reverse holds too.
inline constexpr orrery::FieldDefinition kBatchedSpriteFields[] = {
    ORRERY_FIELD(BatchedSprite, width, kFieldPrivate),           ORRERY_FIELD(BatchedSprite, height, kFieldPrivate),
    ORRERY_FIELD(BatchedSprite, lowerLeftUV, kFieldPrivate),     ORRERY_FIELD(BatchedSprite, uvDimensions, kFieldPrivate),
    ORRERY_FIELD(BatchedSprite, client, kFieldPrivate),          ORRERY_FIELD(BatchedSprite, batch, kFieldPrivate),
    ORRERY_FIELD(BatchedSprite, hidden, kFieldPrivate),          ORRERY_FIELD(BatchedSprite, uvInset, kRuntime),
    ORRERY_FIELD(BatchedSprite, vertexArray, kFieldPrivate),     ORRERY_FIELD(BatchedSprite, uvArray, kFieldPrivate),
    ORRERY_FIELD(BatchedSprite, clientTransform, kFieldPrivate), ORRERY_FIELD(BatchedSprite, offset, kRuntime),
    ORRERY_FIELD(BatchedSprite, color, kRuntime),                ORRERY_FIELD(BatchedSprite, index, kRuntime),
    ORRERY_FIELD(BatchedSprite, drawLayer, kRuntime),            ORRERY_FIELD(BatchedSprite, corners, kRuntime),
    ORRERY_FIELD(BatchedSprite, vertexSlots, kRuntime),          ORRERY_FIELD(BatchedSprite, uvSlots, kRuntime),
    ORRERY_FIELD(BatchedSprite, colorSlots, kRuntime),           ORRERY_FIELD(BatchedSprite, normalSlots, kRuntime),
    ORRERY_FIELD(BatchedSprite, animations, kFieldPrivate),      ORRERY_FIELD(BatchedSprite, currentAnimation, kFieldPrivate),
    ORRERY_FIELD(BatchedSprite, completeHandler, kFieldPrivate), ORRERY_FIELD(BatchedSprite, animationElapsed, kFieldPrivate),
    ORRERY_FIELD(BatchedSprite, frameTime, kFieldPrivate),       ORRERY_FIELD(BatchedSprite, framesDue, kFieldPrivate)};
// SetColor has two overloads, so its bare address would be ambiguous. The cast to a member pointer
// type picks one of them, and both are entered under the same name, told apart by their
// parameters: four floats or one Color. Giving another listed method an overload calls for the
// same form. The getters belong to fields entered as private above, so values such as width or
// client can be read without making the field public.
inline constexpr orrery::MethodDefinition kBatchedSpriteMethods[] = {
    ORRERY_CONSTRUCTOR(BatchedSprite, Construct),
    ORRERY_METHOD(BatchedSprite, get_width),        ORRERY_METHOD(BatchedSprite, get_height),
    ORRERY_METHOD(BatchedSprite, get_lowerLeftUV),  ORRERY_METHOD(BatchedSprite, get_uvDimensions),
    ORRERY_METHOD(BatchedSprite, get_client),       ORRERY_METHOD(BatchedSprite, get_batch),
    ORRERY_METHOD(BatchedSprite, get_hidden),       ORRERY_METHOD(BatchedSprite, SetClient),
    ORRERY_METHOD(BatchedSprite, SetLowerLeftUV),   ORRERY_METHOD(BatchedSprite, SetUVDimensions),
    ORRERY_METHOD(BatchedSprite, SetHidden),        ORRERY_METHOD(BatchedSprite, SetSizeXY),
    ORRERY_METHOD(BatchedSprite, SetSizeXZ),        ORRERY_METHOD(BatchedSprite, SetSizeYZ),
    ORRERY_METHOD(BatchedSprite, SetBuffers),       ORRERY_METHOD(BatchedSprite, Transform),
    ORRERY_METHOD(BatchedSprite, TransformRelative), ORRERY_METHOD(BatchedSprite, ProjectOntoSurface),
    ORRERY_METHOD_NAMED("SetColor", static_cast<void (BatchedSprite::*)(float, float, float, float)>(&BatchedSprite::SetColor)),
    ORRERY_METHOD_NAMED("SetColor", static_cast<void (BatchedSprite::*)(FenraEngine::Color)>(&BatchedSprite::SetColor)),
    ORRERY_METHOD(BatchedSprite, SetDrawLayer),     ORRERY_METHOD(BatchedSprite, Clear),
    ORRERY_METHOD(BatchedSprite, AddAnimation),     ORRERY_METHOD(BatchedSprite, SetAnimationCompleteHandler),
    ORRERY_METHOD(BatchedSprite, PlayAnimation),    ORRERY_METHOD(BatchedSprite, PlayAnimationByName),
    ORRERY_METHOD(BatchedSprite, PlayAnimationInReverse), ORRERY_METHOD(BatchedSprite, PlayAnimationInReverseByName),
    ORRERY_METHOD(BatchedSprite, PauseAnimation),   ORRERY_METHOD(BatchedSprite, ResumeAnimation),
    ORRERY_METHOD(BatchedSprite, StepAnimation)};
// No constructor is listed, and SpriteBatch::Construct makes the comparer with New alone. The sign
// of Compare's result sets the draw order in SortDrawOrder: a result below 0 puts the first quad
// earlier, and so further back.
inline constexpr orrery::MethodDefinition kDrawLayerComparerMethods[] = {
    ORRERY_METHOD(SpriteDrawLayerComparer, Compare)};

// Joins the settings that come with the content, from material to boundsUpdateInterval, with the
// state that the batch builds for itself. That state can stay out of serialization because
// Construct makes the lists, Awake finds the components and the mesh, and Grow fills the arrays.
// steppedSprites alone is private: LateUpdate fills it from the playing quads and clears it again
// at the end of the step, so it is of no use to other code.
inline constexpr auto kSpriteBatchFields = WithContentFields(SpriteBatch::ContentFieldDefinitions(), {
    ORRERY_FIELD(SpriteBatch, sprites, kRuntime),
    ORRERY_FIELD(SpriteBatch, vertices, kRuntime),
    ORRERY_FIELD(SpriteBatch, uvs, kRuntime),
    ORRERY_FIELD(SpriteBatch, colors, kRuntime),
    ORRERY_FIELD(SpriteBatch, normals, kRuntime),
    ORRERY_FIELD(SpriteBatch, triangles, kRuntime),
    ORRERY_FIELD(SpriteBatch, freeSprites, kRuntime),
    ORRERY_FIELD(SpriteBatch, drawOrder, kRuntime),
    ORRERY_FIELD(SpriteBatch, playingSprites, kRuntime),
    ORRERY_FIELD(SpriteBatch, verticesChanged, kRuntime),
    ORRERY_FIELD(SpriteBatch, uvsChanged, kRuntime),
    ORRERY_FIELD(SpriteBatch, colorsChanged, kRuntime),
    ORRERY_FIELD(SpriteBatch, countChanged, kRuntime),
    ORRERY_FIELD(SpriteBatch, boundsDue, kRuntime),
    ORRERY_FIELD(SpriteBatch, meshFilter, kRuntime),
    ORRERY_FIELD(SpriteBatch, meshRenderer, kRuntime),
    ORRERY_FIELD(SpriteBatch, mesh, kRuntime),
    ORRERY_FIELD(SpriteBatch, drawLayerComparer, kRuntime),
    ORRERY_FIELD(SpriteBatch, textureWidth, kRuntime),
    ORRERY_FIELD(SpriteBatch, textureHeight, kRuntime),
    ORRERY_FIELD(SpriteBatch, scheduledInterval, kRuntime),
    ORRERY_FIELD(SpriteBatch, steppedSprites, kFieldPrivate)});
// RequestBoundsUpdate is reached by name through InvokeRepeating, so renaming it also means
// changing the text that ScheduleBoundsUpdates passes. PixelSizeToUV and PixelPointToUV each have
// a float and an integer overload, and the casts choose between them; the integer ones only
// convert their arguments and forward them. The private helpers Owns, WriteTriangles and
// MoveDrawPosition are left out, as they serve the class's own methods and expect arguments
// already checked there.
inline constexpr orrery::MethodDefinition kSpriteBatchMethods[] = {
    ORRERY_CONSTRUCTOR(SpriteBatch, Construct),        ORRERY_METHOD(SpriteBatch, Awake),
    ORRERY_METHOD(SpriteBatch, Start),                 ORRERY_METHOD(SpriteBatch, LateUpdate),
    ORRERY_METHOD(SpriteBatch, OnDestroy),             ORRERY_METHOD(SpriteBatch, get_Capacity),
    ORRERY_METHOD(SpriteBatch, AddSprite),             ORRERY_METHOD(SpriteBatch, AddSpriteFromPixels),
    ORRERY_METHOD(SpriteBatch, AddSpriteFromPixelsWithOffset), ORRERY_METHOD(SpriteBatch, RemoveSprite),
    ORRERY_METHOD(SpriteBatch, HideSprite),            ORRERY_METHOD(SpriteBatch, ShowSprite),
    ORRERY_METHOD(SpriteBatch, GetSprite),             ORRERY_METHOD(SpriteBatch, UpdateUV),
    ORRERY_METHOD(SpriteBatch, UpdateColors),          ORRERY_METHOD(SpriteBatch, GetFaceNormal),
    ORRERY_METHOD(SpriteBatch, TransformSprite),       ORRERY_METHOD(SpriteBatch, TransformBillboarded),
    ORRERY_METHOD(SpriteBatch, ProjectSprite),         ORRERY_METHOD(SpriteBatch, MarkVerticesChanged),
    ORRERY_METHOD(SpriteBatch, SortDrawOrder),         ORRERY_METHOD(SpriteBatch, MoveToFront),
    ORRERY_METHOD(SpriteBatch, MoveToBack),            ORRERY_METHOD(SpriteBatch, MoveInFrontOf),
    ORRERY_METHOD(SpriteBatch, MoveBehind),            ORRERY_METHOD(SpriteBatch, StartAnimating),
    ORRERY_METHOD(SpriteBatch, StopAnimating),
    ORRERY_METHOD_NAMED("PixelSizeToUV", static_cast<Vector2 (SpriteBatch::*)(float, float)>(&SpriteBatch::PixelSizeToUV)),
    ORRERY_METHOD_NAMED("PixelSizeToUV", static_cast<Vector2 (SpriteBatch::*)(int32_t, int32_t)>(&SpriteBatch::PixelSizeToUV)),
    ORRERY_METHOD_NAMED("PixelPointToUV", static_cast<Vector2 (SpriteBatch::*)(float, float)>(&SpriteBatch::PixelPointToUV)),
    ORRERY_METHOD_NAMED("PixelPointToUV", static_cast<Vector2 (SpriteBatch::*)(int32_t, int32_t)>(&SpriteBatch::PixelPointToUV)),
    ORRERY_METHOD(SpriteBatch, RequestBoundsUpdate),   ORRERY_METHOD(SpriteBatch, ScheduleBoundsUpdates),
    ORRERY_METHOD(SpriteBatch, CancelBoundsUpdates),   ORRERY_METHOD(SpriteBatch, Grow)};

// The registry adds no runtime field of its own, so its content definitions are the complete
// table.
inline constexpr auto kRegistryFields = SpriteBatchRegistry::ContentFieldDefinitions();
// Holds just the registry's own constructor. Its class entry names Singleton<SpriteBatchRegistry>
// as the parent, so what that base provides is not repeated here.
inline constexpr orrery::MethodDefinition kRegistryMethods[] = {ORRERY_CONSTRUCTOR(SpriteBatchRegistry, Construct)};

// The flag is chosen field by field. The batch, the sprite, the ground hit and the current UV
// values are public and need kRuntime to stay out of serialization, while the cached and last
// values are private. A new public runtime field entered with kFieldPublic alone would lack the
// mark that keeps it from being stored.
inline constexpr auto kMeshSpriteFields = WithContentFields(MeshSprite::ContentFieldDefinitions(), {
    ORRERY_FIELD(MeshSprite, batch, kRuntime),
    ORRERY_FIELD(MeshSprite, cachedGameObject, kFieldPrivate),
    ORRERY_FIELD(MeshSprite, sprite, kRuntime),
    ORRERY_FIELD(MeshSprite, groundHit, kRuntime),
    ORRERY_FIELD(MeshSprite, initialized, kFieldPrivate),
    ORRERY_FIELD(MeshSprite, cachedTransform, kFieldPrivate),
    ORRERY_FIELD(MeshSprite, lastPosition, kFieldPrivate),
    ORRERY_FIELD(MeshSprite, lastScale, kFieldPrivate),
    ORRERY_FIELD(MeshSprite, currentUVSize, kRuntime),
    ORRERY_FIELD(MeshSprite, currentUVOrigin, kRuntime),
    ORRERY_FIELD(MeshSprite, lastFrame, kFieldPrivate),
    ORRERY_FIELD(MeshSprite, lastFlip, kFieldPrivate),
    ORRERY_FIELD(MeshSprite, lastColor, kFieldPrivate)});
// Engine callbacks such as OnEnable and Update are entered like other methods. Nothing in an entry
// marks them as callbacks, so their names have to stay as the engine expects them. get_settings
// and set_settings are an accessor pair, entered as two separate methods.
inline constexpr orrery::MethodDefinition kMeshSpriteMethods[] = {
    ORRERY_CONSTRUCTOR(MeshSprite, Construct), ORRERY_METHOD(MeshSprite, Awake),
    ORRERY_METHOD(MeshSprite, Setup),          ORRERY_METHOD(MeshSprite, OnEnable),
    ORRERY_METHOD(MeshSprite, OnDisable),      ORRERY_METHOD(MeshSprite, Hide),
    ORRERY_METHOD(MeshSprite, OnDestroy),      ORRERY_METHOD(MeshSprite, Update),
    ORRERY_METHOD(MeshSprite, SetFrame),       ORRERY_METHOD(MeshSprite, SetFlipX),
    ORRERY_METHOD(MeshSprite, SetColor),       ORRERY_METHOD(MeshSprite, SetAlpha),
    ORRERY_METHOD(MeshSprite, SetSize),        ORRERY_METHOD(MeshSprite, RefreshTransform),
    ORRERY_METHOD(MeshSprite, BringToFront),   ORRERY_METHOD(MeshSprite, MoveInFrontOf),
    ORRERY_METHOD(MeshSprite, Rebuild),        ORRERY_METHOD(MeshSprite, get_settings),
    ORRERY_METHOD(MeshSprite, set_settings)};
// There is no method table to go with this one: the class entry describes a sealed, serializable
// value type made up of these fields.
inline constexpr auto kMeshSpriteSettingsFields = MeshSpriteSettings::ContentFieldDefinitions();

// The state added to the content fields is all private here, so none of it takes kRuntime.
inline constexpr auto kCurveAnimatorFields = WithContentFields(MeshSpriteCurveAnimator::ContentFieldDefinitions(), {
    ORRERY_FIELD(MeshSpriteCurveAnimator, cachedTransform, kFieldPrivate),
    ORRERY_FIELD(MeshSpriteCurveAnimator, meshSprite, kFieldPrivate),
    ORRERY_FIELD(MeshSpriteCurveAnimator, baseLocalPosition, kFieldPrivate)});
inline constexpr orrery::MethodDefinition kCurveAnimatorMethods[] = {
    ORRERY_CONSTRUCTOR(MeshSpriteCurveAnimator, Construct), ORRERY_METHOD(MeshSpriteCurveAnimator, Start),
    ORRERY_METHOD(MeshSpriteCurveAnimator, Evaluate)};
}

// Builds the entry of a type that has both tables and needs no typeAttributes. #T turns the
// argument into the registered name, so T must be written without a namespace: SpriteBatch
// registers as "SpriteBatch", but a qualified name would go in with its qualifier. The tables are
// passed by bare name, as the macro adds sprite_batch_tables itself. Types that lack a table or
// set typeAttributes are written out in full below.
#define GAME_WORLD_SPRITE_CLASS(T, base, fieldTable, methodTable)                                                    \
    {.namespaceName = "", .name = #T, ORRERY_CLASS(T), .parent = &orrery::ClassOf<base>,                            \
     .fields = sprite_batch_tables::fieldTable, .methods = sprite_batch_tables::methodTable}

// Expands to entries parted by commas with none after the last, so the list it is placed in
// supplies the comma that follows. Designated initializers must keep the order in which the
// members are declared, so parent, typeAttributes, fields and methods stay in this order; one left
// out takes its default. SpritePlane has no table above because kEnumValueField supplies the field
// of an enum. Each line except the last needs its closing backslash, and a line comment inside
// would swallow the entries after it.
#define GAME_WORLD_SPRITE_CLASSES                                                                                    \
    {.namespaceName = "", .name = "SpritePlane", ORRERY_CLASS(SpritePlane), .parent = &orrery::ClassOf<orrery::Enum>, \
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed | orrery::kTypeSerializable,                       \
     .fields = orrery::kEnumValueField<SpritePlane>},                                                                \
        {.namespaceName = "", .name = "SpriteAnimationCompleteHandler", ORRERY_CLASS(SpriteAnimationCompleteHandler),  \
         .parent = &orrery::ClassOf<orrery::MulticastDelegate>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, \
         .methods = sprite_batch_tables::kCompleteHandlerMethods},                                                  \
        {.namespaceName = "", .name = "SpriteFrameAnimation", ORRERY_CLASS(SpriteFrameAnimation),                    \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, \
         .fields = sprite_batch_tables::kFrameAnimationFields, .methods = sprite_batch_tables::kFrameAnimationMethods}, \
        GAME_WORLD_SPRITE_CLASS(BatchedSprite, orrery::Object, kBatchedSpriteFields, kBatchedSpriteMethods),         \
        {.namespaceName = "", .name = "SpriteDrawLayerComparer", ORRERY_CLASS(SpriteDrawLayerComparer),              \
         .parent = &orrery::ClassOf<orrery::Object>, .methods = sprite_batch_tables::kDrawLayerComparerMethods},    \
        GAME_WORLD_SPRITE_CLASS(SpriteBatch, FenraEngine::ScriptBehaviour, kSpriteBatchFields, kSpriteBatchMethods), \
        {.namespaceName = "", .name = "SpriteBatchRegistry", ORRERY_CLASS(SpriteBatchRegistry),                      \
         .parent = &orrery::ClassOf<Singleton<SpriteBatchRegistry>>, .fields = sprite_batch_tables::kRegistryFields,    \
         .methods = sprite_batch_tables::kRegistryMethods},                                                             \
        {.namespaceName = "", .name = "MeshSpriteSettings", ORRERY_CLASS(MeshSpriteSettings),                        \
         .parent = &orrery::ClassOf<orrery::ValueType>,                                                              \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed | orrery::kTypeSerializable,                   \
         .fields = sprite_batch_tables::kMeshSpriteSettingsFields},                                                  \
        GAME_WORLD_SPRITE_CLASS(MeshSprite, FenraEngine::ScriptBehaviour, kMeshSpriteFields, kMeshSpriteMethods),    \
        GAME_WORLD_SPRITE_CLASS(MeshSpriteCurveAnimator, FenraEngine::ScriptBehaviour, kCurveAnimatorFields,        \
                                kCurveAnimatorMethods)
