/*
 * Ties the text mesh cache to the engine. Initialize publishes a single interface object and hooks
 * the cache's collection and flushes into the player loop, level load and graphics device
 * callbacks; Cleanup takes all of this back. The interface methods hold no state and pass their
 * arguments on to TextMeshGenerator or to the font. RegisterModule_TextRendering only enters these
 * functions in the module lists, and nothing else here happens until those lists are run.
 */
#include "Runtime/Text/TextRenderingModule.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/ModuleCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceCallbacks.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshGenerator.h"

namespace TextRendering
{
namespace
{
// Also serves as the mark that the module is initialized.
TextRenderingModule* s_Module = nullptr;

void NoBindings() {}
}

TextMeshGenerator* TextRenderingModule::GetTextMeshGenerator(const uint16_t* text, int32_t length, Font& font,
                                                             int32_t anchor, int32_t alignment, bool richText,
                                                             bool pixelCorrect, ColorRGBA32 color, int32_t fontSize,
                                                             float wrapWidth, float tabSize, float lineSpacing,
                                                             float pixelScale, int32_t fontStyle)
{
    // The font arrives as a reference, so the built-in font that Get falls back to for null isn't
    // used on this path.
    return TextMeshGenerator::Get(text, length, &font, anchor, alignment, richText, pixelCorrect, color, fontSize,
                                  wrapWidth, tabSize, lineSpacing, pixelScale, fontStyle);
}

Vector2f TextRenderingModule::GetCursorPosition(const TextMeshGenerator& generator, const Rectf& rect, int32_t index)
{
    return generator.GetCursorPosition(rect, index);
}

int32_t TextRenderingModule::GetCursorIndexAtPosition(const TextMeshGenerator& generator, const Rectf& rect,
                                                      const Vector2f& point)
{
    return generator.GetCursorIndexAtPosition(rect, point);
}

// Generators obtained earlier through this interface are deleted and must be requested again.
void TextRenderingModule::FlushTextMeshGenerators()
{
    TextMeshGenerator::Flush();
}

int32_t TextRenderingModule::GetCharacterIndexAtWidth(Font& font, const uint16_t* text, int32_t length, int32_t size,
                                                      int32_t style, float width)
{
    return font.GetCharacterIndexFittingWidth(text, length, size, style, width);
}

void TextRenderingModule::Initialize()
{
    // A second call would replace the object without deleting it, so it returns early.
    if (s_Module != nullptr)
        return;
    s_Module = FENRA_NEW_ALIGNED(TextRenderingModule, kMemFont, 16)();
    SetITextRendering(s_Module);
    // This is a single slot and not a list like the registrations below, which is why Cleanup
    // checks its content before clearing it.
    GetPlayerLoopCallbacks().textCacheRelease = &TextMeshGenerator::GarbageCollect;
    GlobalCallbacks::Get().levelLoaded.RegisterOnce(&TextMeshGenerator::Flush);
    GfxDeviceCallbacks::Get().recreateResources.RegisterOnce(&ResetAllFontTextures);
    // The flush sits on the late callback, apart from the font texture reset. Texts are laid out
    // anew at their next request.
    GfxDeviceCallbacks::Get().recreateResourcesLate.RegisterOnce(&TextMeshGenerator::Flush);
}

void TextRenderingModule::Cleanup()
{
    if (s_Module == nullptr)
        return;
    GfxDeviceCallbacks::Get().recreateResources.Unregister(&ResetAllFontTextures);
    GfxDeviceCallbacks::Get().recreateResourcesLate.Unregister(&TextMeshGenerator::Flush);
    GlobalCallbacks::Get().levelLoaded.Unregister(&TextMeshGenerator::Flush);
    // Cleared only while it still holds this module's function, so one set by other code stays in
    // place.
    if (GetPlayerLoopCallbacks().textCacheRelease == &TextMeshGenerator::GarbageCollect)
        GetPlayerLoopCallbacks().textCacheRelease = nullptr;
    FENRA_DELETE(s_Module, kMemFont);
    s_Module = nullptr;
    SetITextRendering(nullptr);
    // With the callbacks gone nothing would collect the remaining generators, so they and their
    // meshes are destroyed here.
    TextMeshGenerator::Flush();
}
}

void RegisterModule_TextRendering()
{
    ModuleCallbacks& callbacks = GetModuleCallbacks();
    callbacks.initialize.Register(&TextRendering::TextRenderingModule::Initialize);
    callbacks.bindings.Register(&TextRendering::NoBindings);
    callbacks.cleanup.Register(&TextRendering::TextRenderingModule::Cleanup);
}
