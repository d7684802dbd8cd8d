/*
 * Describes five classes to the scripting runtime as constant data: method arrays, one static
 * field array and a macro that ties them to class entries. Each entry names its namespace, parent
 * and attributes, and those with registered methods point to their array. The atlas manager's
 * entry also gives the size and fields of the static block that Sprite.cpp reads and writes. A
 * method or static field added to the classes needs a matching row here to be part of these
 * tables.
 */
#pragma once

// Registration tables of the sprites, the sprite data helpers and the sprite
// atlases, listed by the core module.

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Graphics/Sprite.h"

namespace FenraEngine::sprite_tables
{
inline constexpr uint32_t kSealed = orrery::kTypePublic | orrery::kTypeSealed;
// Abstract and sealed together are how .NET type metadata expresses a static class: it can be
// neither instantiated nor derived from.
inline constexpr uint32_t kStaticClass = orrery::kTypePublic | orrery::kTypeAbstract | orrery::kTypeSealed;

// Being inline, the array is one object shared by all source files that include this header.
inline constexpr orrery::MethodDefinition kSpriteMethods[] = {
    ORRERY_METHOD(Sprite, get_bounds),
    ORRERY_METHOD(Sprite, get_rect),
    ORRERY_METHOD(Sprite, get_texture),
    ORRERY_METHOD(Sprite, get_associatedAlphaSplitTexture),
    ORRERY_METHOD(Sprite, get_textureRect),
    ORRERY_METHOD(Sprite, get_textureRectOffset),
    ORRERY_METHOD(Sprite, get_packed),
    ORRERY_METHOD(Sprite, get_border),
    ORRERY_METHOD(Sprite, get_vertices),
    ORRERY_METHOD(Sprite, get_triangles),
    ORRERY_METHOD(Sprite, get_pixelsPerUnit),
};

inline constexpr orrery::MethodDefinition kDataUtilityMethods[] = {
    ORRERY_METHOD(Sprites::DataUtility, GetInnerUV),
    ORRERY_METHOD(Sprites::DataUtility, GetOuterUV),
    ORRERY_METHOD(Sprites::DataUtility, GetPadding),
    ORRERY_METHOD(Sprites::DataUtility, GetMinSize),
};

inline constexpr orrery::MethodDefinition kAtlasMethods[] = {ORRERY_METHOD(U2D::SpriteAtlas, CanBindTo)};

using U2D::SpriteAtlasManager;
// The last three rows are private because the engine or a delegate calls them, not game code.
// Register has to keep its row, name and single parameter, as RequestAtlas looks it up by exactly
// those.
inline constexpr orrery::MethodDefinition kAtlasManagerMethods[] = {
    ORRERY_METHOD(SpriteAtlasManager, add_atlasRequested),
    ORRERY_METHOD(SpriteAtlasManager, remove_atlasRequested),
    ORRERY_METHOD(SpriteAtlasManager, add_onAtlasRegistered),
    ORRERY_METHOD(SpriteAtlasManager, remove_onAtlasRegistered),
    ORRERY_METHOD(SpriteAtlasManager, RequestAtlas, orrery::kMethodPrivate),
    ORRERY_METHOD(SpriteAtlasManager, PostRegisteredAtlas, orrery::kMethodPrivate),
    ORRERY_METHOD(SpriteAtlasManager, Register, orrery::kMethodPrivate),
};
// The rows mirror the members of Statics. All are private: game code changes the two listener
// fields through the add and remove methods, and registerCallback is filled by RequestAtlas alone.
inline constexpr orrery::FieldDefinition kAtlasManagerStaticFields[] = {
    ORRERY_STATIC_FIELD(SpriteAtlasManager::Statics, atlasRequested, orrery::kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(SpriteAtlasManager::Statics, onAtlasRegistered, orrery::kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(SpriteAtlasManager::Statics, registerCallback, orrery::kFieldPrivate | orrery::kFieldStatic),
};
}

// Expands to five brace-enclosed entries separated by commas, with none after the last, so the
// list that uses the macro supplies the next separator. Parents are given as addresses of ClassOf
// functions, so building the table does not call them. The callback type sets an enclosing class
// and the nested attribute because it is declared inside SpriteAtlasManager. Designated
// initializers must keep the member order of the entry struct. A line comment inside the macro
// would swallow the lines continued after it.
#define FENRA_SPRITE_CLASSES                                                                                           \
    {.namespaceName = "FenraEngine", .name = "Sprite", ORRERY_CLASS(Sprite), .parent = &orrery::ClassOf<Object>,       \
     .typeAttributes = sprite_tables::kSealed, .methods = sprite_tables::kSpriteMethods},                              \
        {.namespaceName = "FenraEngine.Sprites", .name = "DataUtility", ORRERY_CLASS(Sprites::DataUtility),            \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = sprite_tables::kSealed,                         \
         .methods = sprite_tables::kDataUtilityMethods},                                                               \
        {.namespaceName = "FenraEngine.U2D", .name = "SpriteAtlas", ORRERY_CLASS(U2D::SpriteAtlas),                    \
         .parent = &orrery::ClassOf<Object>, .typeAttributes = sprite_tables::kSealed,                                 \
         .methods = sprite_tables::kAtlasMethods},                                                                     \
        {.namespaceName = "FenraEngine.U2D", .name = "SpriteAtlasManager", ORRERY_CLASS(U2D::SpriteAtlasManager),      \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = sprite_tables::kStaticClass,                    \
         .methods = sprite_tables::kAtlasManagerMethods, .staticSize = sizeof(U2D::SpriteAtlasManager::Statics),       \
         .staticFields = sprite_tables::kAtlasManagerStaticFields},                                                    \
    {                                                                                                                  \
        .namespaceName = "FenraEngine.U2D", .name = "RequestAtlasCallback",                                            \
        ORRERY_CLASS(U2D::SpriteAtlasManager::RequestAtlasCallback), .parent = &orrery::ClassOf<orrery::MulticastDelegate>, \
        .enclosing = &orrery::ClassOf<U2D::SpriteAtlasManager>,                                                        \
        .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSealed                                              \
    }
