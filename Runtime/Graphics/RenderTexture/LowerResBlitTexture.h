#pragma once

// A texture without data of its own that stands for the native texture of a
// rendering surface: the present step points it at the surface it copies
// from a lower-resolution rendering to the screen, so that the copy binds it
// like any texture. The screen manager owns the one instance.

#include "Runtime/Graphics/Texture.h"

class LowerResBlitTexture : public Texture
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    LowerResBlitTexture(MemLabelId label, ObjectCreationMode mode);

    // Takes its texture id out of the device's map, then the texture clean-up.
    void CleanupBeforeDestroy() override;
    void ApplySettings() override {}
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetDimension() const override;
    bool IsReloadable() const override { return false; }
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    bool ExtractImage(const ImageReference&, ImageBlitMode, bool, int) override { return false; }

    // The present step: the surface's size and native texture (texel height negative on Metal).
    void SetSurface(int width, int height, intptr_t nativeTexture);

private:
    int32_t m_Width = 0;
    int32_t m_Height = 0;
};

// The screen manager's instance, made on the first call (null without a screen manager).
LowerResBlitTexture* GetLowerResBlitTexture();

class ClassTypeRegistry;
void RegisterClass_LowerResBlitTexture(ClassTypeRegistry& registry);
