#pragma once

// FenraEngine.UI.RawImage: a maskable graphic drawing any texture as one quad
// that shows a chosen rectangle of the texture's coordinate space.

#include "Runtime/Export/Core/Rect.h"
#include "Runtime/UI/Managed/MaskableGraphic.h"

namespace FenraEngine::UI
{
class RawImage : public MaskableGraphic
{
public:
    void Construct();

    // The texture; else the material's main texture; else the white texture.
    Texture* get_mainTexture() override;
    Texture* get_texture() { return m_Texture; }
    void set_texture(Texture* value);
    Rect get_uvRect() { return m_UVRect; }
    void set_uvRect(Rect value);
    // Sizes the rect to the shown part of the texture, in texels.
    void SetNativeSize() override;

    Texture* m_Texture;
    Rect m_UVRect;

    void OnPopulateMesh(VertexHelper* vh) override;
};
}
