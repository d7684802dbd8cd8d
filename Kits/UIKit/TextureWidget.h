#pragma once

// FenraUI.TextureWidget: a widget showing a whole texture stretched over its
// rectangle (a player's picture, a screenshot), drawn with a copy of
// `material` (the shader and settings it borrows) whose main texture is the
// widget's. The copy is made when the texture changes.

#include "Kits/UIKit/Widget.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Texture.h"

namespace FenraUI
{
class TextureWidget : public Widget
{
public:
    FenraEngine::Material* material;
    FenraEngine::Texture* mainTexture;

    FenraEngine::Texture* get_mainTexture() { return mainTexture; }
    void set_mainTexture(FenraEngine::Texture* value);

    // Null, drawing nothing, without a texture or a material to borrow.
    FenraEngine::Material* get_material() override;

    FenraEngine::Material* m_Drawn;

protected:
    void OnFill(QuadBuffer* buffer) override;
};
}
