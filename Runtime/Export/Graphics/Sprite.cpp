/*
 * Forwards sprite, sprite data and atlas calls to engine functions, each bound by a signature
 * string held in a function-local static. Struct results are written by the engine into a zeroed
 * local that is then returned by value, while pointers and scalars come straight back. The atlas
 * part also keeps delegates in the manager class's static data. Listeners are added or removed
 * there, RequestAtlas hands them a tag with a delegate to Register, and PostRegisteredAtlas calls
 * the listeners of finished registrations.
 */
#include "Runtime/Export/Graphics/Sprite.h"

#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Core/DelegateField.h"
#include "Runtime/Export/Graphics/Texture.h"

namespace FenraEngine
{
// Sprite ----------------------------------------------------------------------

Bounds Sprite::get_bounds()
{
    // The static is constructed on the first call and reused by later ones. The C++ type and the
    // signature text must be changed together, since the compiler cannot check one against the
    // other: the `Bounds&` in the text is the `Bounds*` in the template argument.
    static orrery::InternalCall<void(Sprite*, Bounds*)> s_Call(
        "FenraEngine.Sprite::INTERNAL_get_bounds(FenraEngine.Bounds&)");
    Bounds bounds{};
    s_Call(this, &bounds);
    return bounds;
}

Rect Sprite::get_rect()
{
    static orrery::InternalCall<void(Sprite*, Rect*)> s_Call("FenraEngine.Sprite::INTERNAL_get_rect(FenraEngine.Rect&)");
    Rect rect{};
    s_Call(this, &rect);
    return rect;
}

Texture2D* Sprite::get_texture()
{
    static orrery::InternalCall<Texture2D*(Sprite*)> s_Call("FenraEngine.Sprite::get_texture()");
    return s_Call(this);
}

Texture2D* Sprite::get_associatedAlphaSplitTexture()
{
    static orrery::InternalCall<Texture2D*(Sprite*)> s_Call("FenraEngine.Sprite::get_associatedAlphaSplitTexture()");
    return s_Call(this);
}

Rect Sprite::get_textureRect()
{
    static orrery::InternalCall<void(Sprite*, Rect*)> s_Call(
        "FenraEngine.Sprite::INTERNAL_get_textureRect(FenraEngine.Rect&)");
    Rect rect{};
    s_Call(this, &rect);
    return rect;
}

Vector2 Sprite::get_textureRectOffset()
{
    // This signature names the sprite as a parameter, whereas the one in get_textureRect leaves
    // the instance out. The C++ argument list is the same in both cases: sprite first, result
    // pointer second.
    static orrery::InternalCall<void(Sprite*, Vector2*)> s_Call(
        "FenraEngine.Sprite::Internal_GetTextureRectOffset(FenraEngine.Sprite,FenraEngine.Vector2&)");
    Vector2 offset{};
    s_Call(this, &offset);
    return offset;
}

bool Sprite::get_packed()
{
    // The engine side answers with a 32-bit integer, not a C++ bool, so the result is compared
    // with zero and 1 or any other nonzero value becomes true.
    static orrery::InternalCall<int32_t(Sprite*)> s_Call("FenraEngine.Sprite::get_packed()");
    return s_Call(this) != 0;
}

Vector4 Sprite::get_border()
{
    static orrery::InternalCall<void(Sprite*, Vector4*)> s_Call(
        "FenraEngine.Sprite::INTERNAL_get_border(FenraEngine.Vector4&)");
    Vector4 border{};
    s_Call(this, &border);
    return border;
}

orrery::ArrayOf<Vector2>* Sprite::get_vertices()
{
    static orrery::InternalCall<orrery::ArrayOf<Vector2>*(Sprite*)> s_Call("FenraEngine.Sprite::get_vertices()");
    return s_Call(this);
}

orrery::ArrayOf<uint16_t>* Sprite::get_triangles()
{
    static orrery::InternalCall<orrery::ArrayOf<uint16_t>*(Sprite*)> s_Call("FenraEngine.Sprite::get_triangles()");
    return s_Call(this);
}

float Sprite::get_pixelsPerUnit()
{
    static orrery::InternalCall<float(Sprite*)> s_Call("FenraEngine.Sprite::get_pixelsPerUnit()");
    return s_Call(this);
}

// Sprites.DataUtility ---------------------------------------------------------

namespace Sprites
{
Vector4 DataUtility::GetInnerUV(Sprite* sprite)
{
    // The helper is static, so the sprite travels as an explicit first argument and appears in the
    // signature text. It is passed on as given, without a null test here.
    static orrery::InternalCall<void(Sprite*, Vector4*)> s_Call(
        "FenraEngine.Sprites.DataUtility::INTERNAL_CALL_GetInnerUV(FenraEngine.Sprite,FenraEngine.Vector4&)");
    Vector4 uv{};
    s_Call(sprite, &uv);
    return uv;
}

Vector4 DataUtility::GetOuterUV(Sprite* sprite)
{
    static orrery::InternalCall<void(Sprite*, Vector4*)> s_Call(
        "FenraEngine.Sprites.DataUtility::INTERNAL_CALL_GetOuterUV(FenraEngine.Sprite,FenraEngine.Vector4&)");
    Vector4 uv{};
    s_Call(sprite, &uv);
    return uv;
}

Vector4 DataUtility::GetPadding(Sprite* sprite)
{
    static orrery::InternalCall<void(Sprite*, Vector4*)> s_Call(
        "FenraEngine.Sprites.DataUtility::INTERNAL_CALL_GetPadding(FenraEngine.Sprite,FenraEngine.Vector4&)");
    Vector4 padding{};
    s_Call(sprite, &padding);
    return padding;
}

Vector2 DataUtility::GetMinSize(Sprite* sprite)
{
    static orrery::InternalCall<void(Sprite*, Vector2*)> s_Call(
        "FenraEngine.Sprites.DataUtility::Internal_GetMinSize(FenraEngine.Sprite,FenraEngine.Vector2&)");
    Vector2 size{};
    s_Call(sprite, &size);
    return size;
}
}

// U2D -------------------------------------------------------------------------

namespace U2D
{
namespace
{
// Views the class's static data block as Statics and returns a reference to it, so an assignment
// through the result persists between calls. The block is sized by staticSize in the registration
// table, which has to stay sizeof(Statics).
SpriteAtlasManager::Statics& ManagerStatics()
{
    return *static_cast<SpriteAtlasManager::Statics*>(
        orrery_api_class_static_data(orrery::ClassOf<SpriteAtlasManager>()));
}
}

bool SpriteAtlas::CanBindTo(Sprite* sprite)
{
    static orrery::InternalCall<int32_t(SpriteAtlas*, Sprite*)> s_Call(
        "FenraEngine.U2D.SpriteAtlas::CanBindTo(FenraEngine.Sprite)");
    return s_Call(this, sprite) != 0;
}

void SpriteAtlasManager::RequestAtlasCallback::Invoke(orrery::String* tag, AtlasCallback* action)
{
    // The array is untyped, so neither the order nor the number of entries is checked by the
    // compiler: the tag must come first and the callback second, as in the parameter list.
    void* arguments[] = {tag, action};
    DynamicInvoke(arguments);
}

void SpriteAtlasManager::add_atlasRequested(RequestAtlasCallback* handler)
{
    AddToDelegateField(ManagerStatics().atlasRequested, handler);
}

void SpriteAtlasManager::remove_atlasRequested(RequestAtlasCallback* handler)
{
    RemoveFromDelegateField(ManagerStatics().atlasRequested, handler);
}

void SpriteAtlasManager::add_onAtlasRegistered(AtlasCallback* handler)
{
    AddToDelegateField(ManagerStatics().onAtlasRegistered, handler);
}

void SpriteAtlasManager::remove_onAtlasRegistered(AtlasCallback* handler)
{
    RemoveFromDelegateField(ManagerStatics().onAtlasRegistered, handler);
}

// A true result only says that listeners were invoked, not that one of them supplied an atlas.
bool SpriteAtlasManager::RequestAtlas(orrery::String* tag)
{
    Statics& statics = ManagerStatics();
    // Leaving here, before the delegate is made, keeps registerCallback null until there is a
    // listener to receive it.
    if (statics.atlasRequested == nullptr)
        return false;
    if (statics.registerCallback == nullptr)
    {
        // Register is found by its name and its single parameter, so renaming it or changing its
        // parameter count breaks this lookup at run time, not at compile time. The null target
        // passed to Create fits a static method, which has no instance.
        const orrery::Method* registerMethod = orrery_api_find_method(orrery::ClassOf<SpriteAtlasManager>(), "Register", 1);
        statics.registerCallback = static_cast<AtlasCallback*>(
            orrery::Delegate::Create(orrery::ClassOf<AtlasCallback>(), nullptr, registerMethod));
    }
    statics.atlasRequested->Invoke(tag, statics.registerCallback);
    return true;
}

void SpriteAtlasManager::PostRegisteredAtlas(SpriteAtlas* atlas)
{
    // The field is read once into a local, and that same value is tested and invoked. Without
    // listeners the call does nothing.
    if (AtlasCallback* handler = ManagerStatics().onAtlasRegistered)
        handler->Invoke(atlas);
}

void SpriteAtlasManager::Register(SpriteAtlas* atlas)
{
    static orrery::InternalCall<void(SpriteAtlas*)> s_Call(
        "FenraEngine.U2D.SpriteAtlasManager::Register(FenraEngine.U2D.SpriteAtlas)");
    s_Call(atlas);
}
}
}
