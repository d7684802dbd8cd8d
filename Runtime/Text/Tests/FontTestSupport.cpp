/*
 * Creates the fonts and textures the font tests work on and destroys them after each test. The
 * fixture starts the classes first, and its makers note each object in one shared list that the
 * destructor empties. A static font gets only a name and a size, while a dynamic one also gets
 * font data and a texture before it is awakened.
 */
#include <gtest/gtest.h>

#include "Runtime/Text/Tests/FontTestSupport.h"

#include <fstream>
#include <iterator>

#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Text/FontFaces.h"
#include "Tests/Support/TestGameObjects.h"

using TextRendering::Font;

// A file that cannot be opened gives an empty vector and no error.
std::vector<char> ReadFontFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

FontTest::FontTest() : m_Device(std::make_unique<FakeGfxDevice>())
{
    StartGameObjectClasses();
    TextRendering::InitializeFontClass();
}

FontTest::~FontTest()
{
    // Runs backwards, so a font goes before the texture made for it, and all objects go before the
    // class is cleaned up.
    for (auto object = m_Objects.rbegin(); object != m_Objects.rend(); ++object)
        DestroyAndFreeObject(*object);
    TextRendering::CleanupFontClass();
}

Font& FontTest::MakeFont()
{
    auto* font = static_cast<Font*>(
        Object::ProduceObject(Font::s_ClassTypeRecord, &Font::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    font->ResetToDefaults();
    font->SetName("Test Font");
    m_Objects.push_back(font);
    return *font;
}

Font& FontTest::MakeStaticFont(int32_t fontSize)
{
    Font& font = MakeFont();
    font.SetFontSize(fontSize);
    return font;
}

Font& FontTest::MakeDynamicFont(const char* fileName, int32_t fontSize)
{
    auto* texture = static_cast<Texture2D*>(Object::ProduceObject(Texture2D::s_ClassTypeRecord, &Texture2D::s_ClassTypeRecord,
                                                                  0, kMemBaseObject, kCreateObjectDefault));
    m_Objects.push_back(texture);
    Font& font = MakeFont();
    font.SetFontSize(fontSize);
    font.GetImpl().m_ConvertCase = TextRendering::kDynamicFontConvertCase;
    font.GetImpl().m_FontNames.push_back(core::string("Arial"));
    const std::vector<char> bytes = ReadFontFile(std::string(kDejaVuFolder) + fileName);
    font.SetFontData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    font.SetTexture(PPtr<Texture>(texture));
    // Comes last, because this call opens the font data set above.
    font.AwakeAfterLoad(kAwakeAfterLoad);
    return font;
}
