// The UI kit's atlas and font sources: the packed sprites and baked glyphs,
// and the build errors of sources that cannot be built.
#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/InterfaceSources.h"

namespace
{
// A PNG file of one colour, written with zlib.
std::string SolidPng(int width, int height)
{
    // A PNG chunk is a big-endian length, a four-letter type, the data and a CRC. The length
    // counts the data alone, while the CRC covers the type and the data, so the two are taken from
    // different strings. The 13-byte header gives the length bytes 00 00 00 0D; the empty IEND
    // chunk has length 0 and a CRC over its type only.
    auto chunk = [](const char* type, const std::string& data) {
        std::string out;
        const uint32_t length = static_cast<uint32_t>(data.size());
        for (int shift = 24; shift >= 0; shift -= 8)
            out += static_cast<char>((length >> shift) & 0xFF);
        const std::string body = std::string(type) + data;
        out += body;
        const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size()));
        for (int shift = 24; shift >= 0; shift -= 8)
            out += static_cast<char>((crc >> shift) & 0xFF);
        return out;
    };
    std::string header;
    for (int value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            header += static_cast<char>((value >> shift) & 0xFF);
    // Bit depth 8, colour type 6 (RGBA), then the default compression, filter and no interlacing.
    // The explicit count of 5 is needed because the literal holds zero bytes, and a string built
    // from the bare pointer would end at the first of them.
    header += std::string("\x08\x06\x00\x00\x00", 5);
    std::string raw;
    for (int y = 0; y < height; ++y)
    {
        // Each row starts with its filter type; 0 means the bytes are stored unfiltered. A 30 by
        // 10 picture thus has 10 * (1 + 30 * 4) = 1210 raw bytes.
        raw += '\0';
        for (int x = 0; x < width; ++x)
            raw += std::string("\xFF\x80\x00\xFF", 4);
    }
    // compressBound gives the worst-case size for the buffer. compress then overwrites size with
    // the bytes it really used, and the resize below drops the unused tail, which would otherwise
    // end up inside IDAT.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    packed.resize(size);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed) + chunk("IEND", "");
}

TEST(InterfaceSourcesTest, AnAtlasPacksItsSpritesApartInsideItsTexture)
{
    TemporaryFolder content;
    // A wide, a tall and a small picture, so that neither a single row nor a single column is the
    // obvious layout, and swapped sides would show in the checks.
    content.WriteFile("a.png", SolidPng(30, 10));
    content.WriteFile("b.png", SolidPng(12, 40));
    content.WriteFile("c.png", SolidPng(5, 5));
    content.WriteFile("UI/Atlas.json", R"({"padding": 2, "sprites": [{"name": "A", "png": "a.png"},
        {"name": "B", "png": "b.png", "border": [1, 2, 3, 4]}, {"name": "C", "png": "c.png"}]})");
    rapidjson::Document fields(rapidjson::kObjectType);
    core::string error;
    // An ASSERT, since the lines below index members of fields that exist only after a successful
    // build.
    ASSERT_TRUE(AddInterfaceFields(content.Path().c_str(), InterfaceSourceKind::Atlas, "UI/Atlas.json", fields, error))
        << error.c_str();
    const int width = fields["textureWidth"].GetInt(), height = fields["textureHeight"].GetInt();
    // A power of two has a single bit set, so clearing its lowest set bit leaves 0: 64 & 63 is 0,
    // but 48 & 47 is 32. Zero would pass too, but the bounds checked below rule it out: A alone
    // needs a width of 2 + 30 + 2 = 34.
    EXPECT_EQ(width & (width - 1), 0) << "power-of-two sides";
    EXPECT_EQ(height & (height - 1), 0);
    const auto& sprites = fields["sprites"].GetArray();
    ASSERT_EQ(sprites.Size(), 3u);
    // The sprites come back in the order of the source, whatever order the packer placed them in.
    EXPECT_STREQ(sprites[1]["name"].GetString(), "B");
    EXPECT_EQ(sprites[1]["width"].GetInt(), 12);
    EXPECT_EQ(sprites[1]["height"].GetInt(), 40);
    // The border array starts with the left side and ends with the top one, so [1, 2, 3, 4] gives
    // left 1 and top 4.
    EXPECT_EQ(sprites[1]["borderLeft"].GetInt(), 1);
    EXPECT_EQ(sprites[1]["borderTop"].GetInt(), 4);
    // Each sprite, grown by its padding, lies inside the texture and clear of the others.
    for (rapidjson::SizeType i = 0; i < sprites.Size(); ++i)
    {
        const auto& a = sprites[i];
        EXPECT_GE(a["x"].GetInt(), 2);
        EXPECT_GE(a["y"].GetInt(), 2);
        EXPECT_LE(a["x"].GetInt() + a["width"].GetInt() + 2, width);
        EXPECT_LE(a["y"].GetInt() + a["height"].GetInt() + 2, height);
        for (rapidjson::SizeType j = i + 1; j < sprites.Size(); ++j)
        {
            const auto& b = sprites[j];
            // Two grown rectangles are apart if one ends before the other begins on at least one
            // axis, hence four alternatives. Both sides carry their own padding, so neighbours
            // keep 2 + 2 = 4 pixels between them: with A at x 2, its grown edge is 2 + 30 + 2 =
            // 34, and a sprite to its right starts at 36 or later.
            const bool apart = a["x"].GetInt() + a["width"].GetInt() + 2 <= b["x"].GetInt() - 2 ||
                               b["x"].GetInt() + b["width"].GetInt() + 2 <= a["x"].GetInt() - 2 ||
                               a["y"].GetInt() + a["height"].GetInt() + 2 <= b["y"].GetInt() - 2 ||
                               b["y"].GetInt() + b["height"].GetInt() + 2 <= a["y"].GetInt() - 2;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    }
}

TEST(InterfaceSourcesTest, AFontBakesItsRangesWithTheFacesMetricsSortedByCode)
{
    TemporaryFolder content;
    // The ranges are out of order on purpose, and both ends of a range are included: 3 + 2 + 2
    // codes make 7 glyphs. None of them is a space, which has an advance but no picture and would
    // break the width check below.
    content.WriteFile("UI/Font.json", R"({"face": "DejaVuSans.ttf", "size": 20, "ranges": [[97, 99], [65, 66], [1040, 1041]]})");
    rapidjson::Document fields(rapidjson::kObjectType);
    core::string error;
    ASSERT_TRUE(AddInterfaceFields(content.Path().c_str(), InterfaceSourceKind::Font, "UI/Font.json", fields, error))
        << error.c_str();
    EXPECT_EQ(fields["size"].GetInt(), 20);
    EXPECT_GE(fields["lineHeight"].GetInt(), 20);
    EXPECT_GT(fields["ascent"].GetInt(), 10);
    const auto& glyphs = fields["glyphs"].GetArray();
    std::vector<int> codes;
    for (const auto& glyph : glyphs)
        codes.push_back(glyph["code"].GetInt());
    // Comparing the whole list catches missing, extra, repeated and unsorted glyphs at once.
    EXPECT_EQ(codes, (std::vector<int>{65, 66, 97, 98, 99, 1040, 1041})) << "Latin and Cyrillic, by code";
    for (const auto& glyph : glyphs)
    {
        EXPECT_GT(glyph["advance"].GetInt(), 0);
        EXPECT_GT(glyph["width"].GetInt(), 0);
        EXPECT_GT(glyph["offsetY"].GetInt(), 0) << "these letters stand on the baseline";
    }
}

// A sprite of an atlas: its rectangle is where the packer put its picture; a name the atlas lacks fails.
TEST(InterfaceSourcesTest, ASpriteOfAnAtlasTakesThePlaceOfItsPictureInThePackedTexture)
{
    TemporaryFolder content;
    content.WriteFile("a.png", SolidPng(30, 10));
    content.WriteFile("b.png", SolidPng(12, 40));
    content.WriteFile("UI/Sprites.json", R"({"padding": 1, "sprites": [{"name": "A", "png": "a.png"},
        {"name": "B", "png": "b.png"}]})");
    rapidjson::Document packed(rapidjson::kObjectType);
    core::string error;
    ASSERT_TRUE(AddInterfaceFields(content.Path().c_str(), InterfaceSourceKind::Atlas, "UI/Sprites.json", packed, error));
    // This pack is the reference for B. AddAtlasSpriteRectangle is given only the source's path,
    // not this result, so the comparison also needs the packer to lay out the same source the same
    // way each time.
    const auto& placed = packed["sprites"][1];
    rapidjson::Document fields(rapidjson::kObjectType);
    fields.Parse(R"({"m_PixelsToUnits": 8, "m_RD": {"texture": {"fileID": 0, "pathID": 1}}})");
    ASSERT_TRUE(AddAtlasSpriteRectangle(content.Path().c_str(), "UI/Sprites.json", "B", fields, error)) << error.c_str();
    for (const char* rectangle : {"m_Rect", "textureRect"})
    {
        SCOPED_TRACE(rectangle);
        // The same rectangle is written in two places: m_Rect at the top level and textureRect
        // inside m_RD. Its size is the bare picture, 12 by 40, without the padding of 1 around it.
        const auto& rect = std::string(rectangle) == "m_Rect" ? fields["m_Rect"] : fields["m_RD"]["textureRect"];
        EXPECT_EQ(rect["x"].GetInt(), placed["x"].GetInt());
        EXPECT_EQ(rect["y"].GetInt(), placed["y"].GetInt());
        EXPECT_EQ(rect["width"].GetInt(), 12);
        EXPECT_EQ(rect["height"].GetInt(), 40);
    }
    EXPECT_TRUE(fields["m_RD"].HasMember("texture")) << "the sprite's other fields stay";
    EXPECT_EQ(fields["m_PixelsToUnits"].GetInt(), 8);

    const std::string texture = R"({"class": "Texture2D", "id": 1, "atlas": "UI/Sprites.json"})";
    // Wraps the given keys in a full document whose first object is the atlas texture, the one
    // that pathID 1 refers to. Only the keys differ between calls.
    auto sprite = [&](const std::string& keys) {
        return R"({"objects": [)" + texture + R"(, {"class": "Sprite", "id": 2, )" + keys +
               R"(, "generate": "rectangle", "fields": {"m_PixelsToUnits": 8, "m_RD": {"texture": {"fileID": 0, "pathID": 1}}}}]})";
    };
    dynamic_array<uint8_t> file(kMemTest);
    // The valid keys must build first; this shows that the failures below come from the changed
    // keys and not from the rest of the document.
    EXPECT_TRUE(BuildSerializedFileFromJson("q.json", sprite(R"("atlas": "UI/Sprites.json", "sprite": "A")").c_str(), file,
                                            content.Path().c_str()));
    struct Case
    {
        const char* keys;
        const char* message;
    };
    const Case cases[] = {
        {R"("atlas": "UI/Sprites.json", "sprite": "Z")", "q.json: Sprite 2: UI/Sprites.json: no sprite \"Z\""},
        {R"("atlas": "UI/Sprites.json")", "q.json: Sprite 2: a sprite of an atlas names the atlas's source and its \"sprite\""},
        {R"("sprite": "A")", "q.json: Sprite 2: a sprite of an atlas names the atlas's source and its \"sprite\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.keys);
        // A fresh capture for each case, so that the count of one entry covers this build alone.
        LogCapture log;
        EXPECT_FALSE(BuildSerializedFileFromJson("q.json", sprite(c.keys).c_str(), file, content.Path().c_str()));
        ASSERT_EQ(log.GetEntries().size(), 1u);
        EXPECT_EQ(log.GetEntries()[0].message, c.message);
    }
}

TEST(InterfaceSourcesTest, ASourceThatCannotBeBuiltFailsTheBuildNamingIt)
{
    TemporaryFolder content;
    content.WriteFile("a.png", SolidPng(8, 8));
    content.WriteFile("bad.png", "not an image");
    content.WriteFile("UI/Missing.json", R"({"sprites": [{"name": "A", "png": "gone.png"}]})");
    content.WriteFile("UI/Damaged.json", R"({"sprites": [{"name": "A", "png": "bad.png"}]})");
    // The left and right borders add up to 5 + 5 = 10 pixels, more than the 8 of a.png.
    content.WriteFile("UI/Borders.json", R"({"sprites": [{"name": "A", "png": "a.png", "border": [5, 0, 5, 0]}]})");
    content.WriteFile("UI/Empty.json", R"({"sprites": []})");
    content.WriteFile("UI/Padding.json", R"({"padding": 99, "sprites": [{"name": "A", "png": "a.png"}]})");
    content.WriteFile("UI/Face.json", R"({"face": "NoSuchFace.ttf", "size": 20})");
    content.WriteFile("UI/Size.json", R"({"face": "DejaVuSans.ttf", "size": 0})");
    content.WriteFile("UI/Ranges.json", R"({"face": "DejaVuSans.ttf", "size": 12, "ranges": [[70, 60]]})");
    content.WriteFile("UI/Text.json", "{not json");
    content.WriteFile("UI/Array.json", "[]");
    content.WriteFile("UI/Twice.json", "{\"face\": \"DejaVuSans.ttf\",\n \"size\": 12, \"size\": 20}");
    // Brackets that do match, 100000 deep: the reader must stop with an error at its limit of 512
    // levels instead of following them all down.
    content.WriteFile("UI/Deep.json", std::string(100000, '[') + std::string(100000, ']'));
    struct Case
    {
        const char* key;
        const char* source;
        const char* message;
    };
    // Each message is only a fragment, looked up anywhere in the logged text; the one for
    // Text.json stops after "not JSON: " and leaves the parser's own wording open. Nowhere.json is
    // never written above, which is what makes it unreadable.
    const Case cases[] = {
        {"atlas", "UI/Missing.json", "gone.png: cannot be read"},
        {"atlas", "UI/Damaged.json", "bad.png: not a PNG image"},
        {"atlas", "UI/Borders.json", "A: the borders are wider than the sprite"},
        {"atlas", "UI/Empty.json", "an atlas needs a \"sprites\" array"},
        {"atlas", "UI/Padding.json", "\"padding\" is 0 to 16 pixels"},
        {"font", "UI/Face.json", "the face \"NoSuchFace.ttf\" cannot be opened"},
        {"font", "UI/Size.json", "a \"size\" of 1 to 256 pixels"},
        {"font", "UI/Ranges.json", "\"ranges\" is an array of [first, last] code pairs"},
        {"font", "UI/Text.json", "UI/Text.json: line 1: not JSON: "},
        {"font", "UI/Array.json", "UI/Array.json: is not a JSON object"},
        {"font", "UI/Twice.json", "UI/Twice.json: line 2: the key \"size\" appears twice in one object"},
        {"font", "UI/Deep.json", "UI/Deep.json: line 1: the text nests objects and arrays deeper than 512 levels"},
        {"font", "UI/Nowhere.json", "UI/Nowhere.json: cannot be read"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        // Both classes accept either key, so every source is built under each of them and must
        // fail with the same fragment.
        for (const char* className : {"Texture2D", "ScriptBehaviour"})
        {
            const std::string document = std::string(R"({"objects": [{"class": ")") + className +
                                         R"(", "id": 1, ")" + c.key + R"(": ")" + c.source + R"("}]})";
            LogCapture log;
            dynamic_array<uint8_t> file(kMemTest);
            EXPECT_FALSE(BuildSerializedFileFromJson("q.json", document.c_str(), file, content.Path().c_str()));
            ASSERT_EQ(log.GetEntries().size(), 1u);
            const std::string& message = log.GetEntries()[0].message;
            // rfind with position 0 can match only at the start, so this is a prefix test: the
            // message has to open with the document, the class and the object's id.
            EXPECT_EQ(message.rfind(std::string("q.json: ") + className + " 1: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
    // Only textures and script behaviours take a source, and only from a content folder.
    LogCapture log;
    dynamic_array<uint8_t> file(kMemTest);
    // Size.json is itself a broken source, yet the expected error is about the key: a class that
    // takes no source is refused for that, not for what the source contains. Both builds here
    // share one capture, so their messages are looked up by text and not by index.
    EXPECT_FALSE(BuildSerializedFileFromJson("q.json", R"({"objects": [{"class": "Material", "id": 1, "font": "UI/Size.json"}]})",
                                             file, content.Path().c_str()));
    EXPECT_TRUE(log.HasMessage("q.json: Material 1: unknown key \"font\""));
    // The content folder argument is left out here, and that is the error expected, again ahead of
    // the bad size in the source.
    EXPECT_FALSE(BuildSerializedFileFromJson("q.json", R"({"objects": [{"class": "Texture2D", "id": 1, "font": "UI/Size.json"}]})",
                                             file));
    EXPECT_TRUE(log.HasMessage("an atlas or font is built only from a content folder"));
}
}
