#pragma once

// Fonts for the text tests: static fonts with a table of their own, and
// dynamic fonts over a DejaVu face of the system's font folder, with an
// Alpha8 texture on the fake device.

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontImpl.h"
#include "Tests/Support/FakeGfxDevice.h"

inline constexpr const char* kDejaVuFolder = "/usr/share/fonts/truetype/dejavu/";

std::vector<char> ReadFontFile(const std::string& path);

class FontTest : public testing::Test
{
protected:
    FontTest();
    ~FontTest() override;

    TextRendering::Font& MakeStaticFont(int32_t fontSize);
    // Awake after load: faces opened, texture reset.
    TextRendering::Font& MakeDynamicFont(const char* fileName, int32_t fontSize);
    TextRendering::Font& MakeFont();

    std::unique_ptr<FakeGfxDevice> m_Device;
    std::vector<Object*> m_Objects;
};
