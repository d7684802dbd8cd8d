#pragma once

// The managed text API of "FenraEngine.TextRenderingModule.dll", so far
// FenraEngine.Font: a font's material, names and size, its characters in the
// texture and the callbacks raised when its texture was rebuilt.

#include <cstdint>

#include "Runtime/Export/Core/EngineObject.h"
#include "Runtime/Export/Core/Events/FenraAction.h"
#include "Runtime/Export/TextRendering/CharacterInfo.h"

namespace FenraEngine
{
class Material;

class Font : public Object
{
public:
    // A font's own callback after its texture was rebuilt.
    class FontTextureRebuildCallback : public orrery::MulticastDelegate
    {
    public:
        void Invoke();
    };
    using TextureRebuiltCallback = Events::FenraAction<Font*>;

    Material* get_material();
    bool HasCharacter(char16_t character);
    orrery::ArrayOf<orrery::String*>* get_fontNames();
    // Rasterises the characters of the text at that size and style into the font texture.
    void RequestCharactersInTexture(orrery::String* characters, int32_t size, FontStyle style);
    // False, leaving the record as it was, when the glyph is not in the texture.
    bool GetCharacterInfo(char16_t character, CharacterInfo* info, int32_t size, FontStyle style);
    bool get_dynamic();
    int32_t get_fontSize();

    static void add_textureRebuilt(TextureRebuiltCallback* handler);
    static void remove_textureRebuilt(TextureRebuiltCallback* handler);
    // Called by the engine: textureRebuilt with the font, then the font's own callback.
    static void InvokeTextureRebuilt_Internal(Font* font);

    FontTextureRebuildCallback* fontTextureRebuildCallback;

    struct Statics
    {
        TextureRebuiltCallback* textureRebuilt;
    };
};
}

// Makes "FenraEngine.TextRenderingModule.dll" known to the managed runtime, once per process.
void RegisterEngineTextRenderingModule();
