/*
 * Draws a texture over the widget's rectangle through a material copy that get_material builds
 * when first asked and keeps in m_Drawn.
 */
#include "Kits/UIKit/TextureWidget.h"

#include "Kits/UIKit/QuadBuffer.h"

namespace FenraUI
{
using FenraEngine::Object;

void TextureWidget::set_mainTexture(FenraEngine::Texture* value)
{
    if (value == mainTexture)
        return;
    mainTexture = value;
    // Forgetting the copy makes the next get_material build one that carries the new texture.
    m_Drawn = nullptr;
    MarkChanged();
}

FenraEngine::Material* TextureWidget::get_material()
{
    if (!Object::op_Implicit(material) || !Object::op_Implicit(mainTexture))
        return nullptr;
    if (m_Drawn == nullptr)
    {
        m_Drawn = orrery::New<FenraEngine::Material>();
        m_Drawn->Construct(material);
        m_Drawn->set_mainTexture(mainTexture);
    }
    return m_Drawn;
}

void TextureWidget::OnFill(QuadBuffer* buffer)
{
    if (width <= 0 || height <= 0)
        return;
    buffer->AddQuad(LocalRectangle(), Rectangle{0.0f, 0.0f, 1.0f, 1.0f}, DrawnColor());
}
}
