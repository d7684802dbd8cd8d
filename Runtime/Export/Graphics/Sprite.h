#pragma once

// FenraEngine.Sprite, FenraEngine.Sprites.DataUtility, FenraEngine.U2D.SpriteAtlas
// and FenraEngine.U2D.SpriteAtlasManager. Sprite data lives natively: the
// sprite members and the data helpers are internal calls. The atlas manager
// owns the two callbacks through which the engine asks the game for the atlas
// of a tag and tells it that an atlas was registered.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/Delegate.h"
#include "Runtime/Export/Core/EngineObject.h"
#include "Runtime/Export/Core/Events/FenraAction.h"
#include "Runtime/Export/Core/Rect.h"
#include "Runtime/Export/Core/Vector.h"

namespace FenraEngine
{
class Texture2D;

class Sprite : public Object
{
public:
    Bounds get_bounds();
    // In pixels of the source texture.
    Rect get_rect();
    // The atlas texture when the sprite is packed.
    Texture2D* get_texture();
    Texture2D* get_associatedAlphaSplitTexture();
    // FenraException for a tightly packed sprite, as has the offset.
    Rect get_textureRect();
    Vector2 get_textureRectOffset();
    bool get_packed();
    // (left, bottom, right, top) in pixels.
    Vector4 get_border();
    orrery::ArrayOf<Vector2>* get_vertices();
    orrery::ArrayOf<uint16_t>* get_triangles();
    float get_pixelsPerUnit();
};

namespace Sprites
{
class DataUtility : public orrery::Object
{
public:
    static Vector4 GetInnerUV(Sprite* sprite);
    static Vector4 GetOuterUV(Sprite* sprite);
    static Vector4 GetPadding(Sprite* sprite);
    // (border left + right, border bottom + top).
    static Vector2 GetMinSize(Sprite* sprite);
};
}

namespace U2D
{
class SpriteAtlas : public Object
{
public:
    // Whether the atlas holds the sprite's placement.
    bool CanBindTo(Sprite* sprite);
};

class SpriteAtlasManager : public orrery::Object
{
public:
    using AtlasCallback = Events::FenraAction<SpriteAtlas*>;
    // (tag, the callback that registers the atlas the game loads for it).
    class RequestAtlasCallback : public orrery::MulticastDelegate
    {
    public:
        void Invoke(orrery::String* tag, AtlasCallback* action);
    };

    static void add_atlasRequested(RequestAtlasCallback* handler);
    static void remove_atlasRequested(RequestAtlasCallback* handler);
    static void add_onAtlasRegistered(AtlasCallback* handler);
    static void remove_onAtlasRegistered(AtlasCallback* handler);

    // Called by the engine: false without a listener; otherwise the listeners
    // get the tag and the cached register callback, and the answer is true.
    static bool RequestAtlas(orrery::String* tag);
    // Called by the engine after a registration.
    static void PostRegisteredAtlas(SpriteAtlas* atlas);
    static void Register(SpriteAtlas* atlas);

    struct Statics
    {
        RequestAtlasCallback* atlasRequested;
        AtlasCallback* onAtlasRegistered;
        // Made on the first request.
        AtlasCallback* registerCallback;
    };
};
}
}
