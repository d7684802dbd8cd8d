#pragma once

// FenraEngine.UI.Text: a shown string with its font settings. While enabled
// it is tracked under its font, so that a rebuilt font texture makes it lay
// its text out again.

#include "Platform/Orrery/Object.h"
#include "Runtime/Export/TextRendering/TextGenerator.h"
#include "Runtime/UI/Managed/FontData.h"
#include "Runtime/UI/Managed/UIBehaviour.h"

namespace FenraEngine::UI
{
class Text : public EventSystems::UIBehaviour
{
public:
    void Construct();

    orrery::String* get_text() { return m_Text; }
    // A null text is stored as the empty text.
    void set_text(orrery::String* text);
    Font* get_font() { return m_FontData->get_font(); }
    // Moves the text's tracking to the new font.
    void set_font(Font* font);
    // The generator that lays the text out, made on first use.
    TextGenerator* get_cachedTextGenerator();

    void OnEnable() override;
    void OnDisable() override;
    // The font texture was rebuilt: the next layout is done again.
    void OnFontTextureChanged();

    FontData* m_FontData;
    orrery::String* m_Text;
    TextGenerator* m_TextCache;
};
}
