/*
 * Packs the pictures of a sprite atlas, or the rendered glyphs of a font, into one RGBA texture
 * and hands out the texture, the rectangles and the metrics. All public functions but FindFontFile
 * go through Packed, which reads the JSON source, collects the items with BuildAtlas or BuildFont,
 * places them with Pack and keeps the result in a cache. The texture, the sprite rectangles and
 * the field lists are separate requests, possibly for different objects of a document; they agree
 * because they read the same cached result. Pixel rows run bottom-up throughout.
 */
#include "Tools/DataBuilder/InterfaceSources.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Graphics/ImageDecoders.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Graphics/TextureImageData.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Tools/DataBuilder/ContentJson.h"

namespace
{
// Where a font face named by file name is looked for.
const char* const kSystemFontFolders[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype",
                                          "/usr/share/fonts"};
// Larger sources are refused: a texture side, and a font's pixel size.
constexpr int kMaxTextureSide = 4096;
constexpr int kMaxFontSize = 256;

// An RGBA image, rows bottom-up.
struct Image
{
    // The pixels are width * height * 4 bytes, with no gap between rows; the copies below count on
    // it.
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

// One sprite or one glyph. BuildAtlas fills the name and the border, BuildFont the code, offsets
// and advance; the members of the other kind keep their defaults. Pack sets x and y afterwards:
// the lower left corner of the picture itself in the texture, without its padding.
struct PackedItem
{
    std::string name;
    int code = 0;
    Image image;
    int border[4] = {};
    int offsetX = 0, offsetY = 0, advance = 0;
    int x = 0, y = 0;
};

// The items keep their own pixels after Pack has copied them into the texture, since
// FindAtlasSpritePicture hands those out. Size, line height and ascent are set for fonts only and
// are in pixels.
struct PackedSource
{
    Image texture;
    std::vector<PackedItem> items;
    int size = 0, lineHeight = 0, ascent = 0;
};

// Success guarantees that the root is an object, which the callers need before they ask it for
// members.
bool ReadJson(const std::filesystem::path& path, rapidjson::Document& document, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && text.empty())
    {
        error = "cannot be read";
        return false;
    }
    if (!ParseContentJson(text.data(), text.size(), document, error))
        return false;
    if (!document.IsObject())
    {
        error = "is not a JSON object";
        return false;
    }
    return true;
}

// The result is at least 16: 10 gives 16, 100 gives 128, and 128 stays 128.
int NextPowerOfTwo(int value)
{
    int size = 16;
    while (size < value)
        size *= 2;
    return size;
}

// Shelves of the items by height into the smallest power-of-two texture that holds them.
bool Pack(PackedSource& packed, int padding, std::string& error)
{
    // These point into packed.items, so nothing may be added to or moved within that list while
    // they are in use. Sorting the pointers leaves the items in the order of the source.
    std::vector<PackedItem*> order;
    long long area = 0;
    int widest = 0;
    for (PackedItem& item : packed.items)
    {
        order.push_back(&item);
        area += static_cast<long long>(item.image.width + padding * 2) * (item.image.height + padding * 2);
        widest = std::max(widest, item.image.width + padding * 2);
    }
    // With the tallest first, the first item of a shelf sets its height and the later ones fit
    // under it. The stable sort keeps items of equal height in source order, so the layout is the
    // same from build to build.
    std::stable_sort(order.begin(), order.end(),
                     [](const PackedItem* a, const PackedItem* b) { return a->image.height > b->image.height; });
    // The first guess is a square of the summed area, but no narrower than the widest item. Five
    // sprites of 30 x 30 with padding 1 take 5 * 32 * 32 = 5120 pixels, whose root is 71, so the
    // width starts at 128.
    int width = NextPowerOfTwo(std::max(widest, static_cast<int>(std::sqrt(static_cast<double>(area)))));
    for (;; width *= 2)
    {
        if (width > kMaxTextureSide)
        {
            error = "does not fit a texture of 4096 x 4096 pixels";
            return false;
        }
        int x = 0, y = 0, shelf = 0;
        for (PackedItem* item : order)
        {
            const int w = item->image.width + padding * 2, h = item->image.height + padding * 2;
            // An item at the start of a shelf always fits, as the width is at least that of the
            // widest one, so a new shelf is opened only below a filled one.
            if (x + w > width)
            {
                x = 0;
                y += shelf;
                shelf = 0;
            }
            // Padding lies on all four sides: neighbours are at least twice the padding apart, and
            // an item keeps one padding from the texture's edge.
            item->x = x + padding;
            item->y = y + padding;
            x += w;
            shelf = std::max(shelf, h);
        }
        const int height = NextPowerOfTwo(y + shelf);
        // A layout taller than wide is thrown away and done again at double width, which also
        // keeps the height within the limit checked for the width. The five sprites above fill one
        // shelf of four and start a second, 64 pixels in all, so 128 x 64 is accepted.
        if (height <= width)
        {
            packed.texture.width = width;
            packed.texture.height = height;
            break;
        }
    }
    // Zero makes the padding and the unused space transparent. An item without rows copies nothing
    // but stays in the list with its metrics.
    packed.texture.pixels.assign(static_cast<size_t>(packed.texture.width) * packed.texture.height * 4, 0);
    for (const PackedItem& item : packed.items)
        for (int row = 0; row < item.image.height; ++row)
            std::memcpy(&packed.texture.pixels[(static_cast<size_t>(item.y + row) * packed.texture.width + item.x) * 4],
                        &item.image.pixels[static_cast<size_t>(row) * item.image.width * 4],
                        static_cast<size_t>(item.image.width) * 4);
    return true;
}

bool DecodePng(const std::filesystem::path& path, Image& image, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty())
    {
        error = path.string() + ": cannot be read";
        return false;
    }
    ImageDecoderMemoryStream stream{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
    PngDecoder png;
    png.SetReader(&stream, &ImageDecoderMemoryStream::Read);
    // The size is checked before the buffer is made, which bounds it to 4096 * 4096 * 4 bytes, 64
    // MiB.
    if (png.HasError() || png.GetWidth() == 0 || png.GetHeight() == 0 || png.GetWidth() > kMaxTextureSide ||
        png.GetHeight() > kMaxTextureSide)
    {
        error = path.string() + ": not a PNG image of at most 4096 x 4096 pixels";
        return false;
    }
    image.width = static_cast<int>(png.GetWidth());
    image.height = static_cast<int>(png.GetHeight());
    image.pixels.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
    png.Decode(image.pixels.data(), image.width * 4, true, kTexFormatRGBA32);
    // Asked a second time because damage in the pixel data shows only while decoding; the first
    // check covers what is known up to the image's size.
    if (png.HasError())
    {
        error = path.string() + ": damaged PNG data";
        return false;
    }
    return true;
}

// Adds one item for each sprite, in the order of the array, and stops at the first bad one. The
// messages name the sprite or its file; Packed puts the name of the source in front.
bool BuildAtlas(const std::filesystem::path& content, const rapidjson::Document& source, PackedSource& packed,
                std::string& error)
{
    if (!source.HasMember("sprites") || !source["sprites"].IsArray() || source["sprites"].Empty())
    {
        error = "an atlas needs a \"sprites\" array";
        return false;
    }
    for (const rapidjson::Value& sprite : source["sprites"].GetArray())
    {
        if (!sprite.IsObject() || !sprite.HasMember("name") || !sprite["name"].IsString() || !sprite.HasMember("png") ||
            !sprite["png"].IsString())
        {
            error = "each sprite needs a \"name\" and a \"png\" file";
            return false;
        }
        PackedItem item;
        item.name = sprite["name"].GetString();
        if (!DecodePng(content / sprite["png"].GetString(), item.image, error))
            return false;
        if (sprite.HasMember("border"))
        {
            const rapidjson::Value& border = sprite["border"];
            if (!border.IsArray() || border.Size() != 4)
            {
                error = item.name + ": \"border\" is [left, bottom, right, top]";
                return false;
            }
            for (rapidjson::SizeType i = 0; i < 4; ++i)
            {
                if (!border[i].IsInt() || border[i].GetInt() < 0)
                {
                    error = item.name + ": a border is a whole number of pixels";
                    return false;
                }
                item.border[i] = border[i].GetInt();
            }
            // The borders may meet but not overlap: a sprite 32 pixels wide takes 16 and 16, not
            // 17 and 16.
            if (item.border[0] + item.border[2] > item.image.width || item.border[1] + item.border[3] > item.image.height)
            {
                error = item.name + ": the borders are wider than the sprite";
                return false;
            }
        }
        packed.items.push_back(std::move(item));
    }
    return true;
}

// Renders each character of the ranges that the face has. A character it lacks is skipped, and
// only a font left with no glyph at all is an error. After FreeType has started, every outcome
// runs down to the end, where the face and the library are released.
bool BuildFont(const rapidjson::Document& source, PackedSource& packed, std::string& error)
{
    if (!source.HasMember("face") || !source["face"].IsString() || !source.HasMember("size") ||
        !source["size"].IsInt() || source["size"].GetInt() < 1 || source["size"].GetInt() > kMaxFontSize)
    {
        error = "a font needs a \"face\" and a \"size\" of 1 to 256 pixels";
        return false;
    }
    std::vector<std::pair<int, int>> ranges;
    if (source.HasMember("ranges"))
    {
        const rapidjson::Value& list = source["ranges"];
        if (!list.IsArray())
        {
            error = "\"ranges\" is an array of [first, last] code pairs";
            return false;
        }
        for (const rapidjson::Value& range : list.GetArray())
        {
            // Both ends belong to the range, so [65, 67] is three characters. 0x10FFFF is the last
            // Unicode code point.
            if (!range.IsArray() || range.Size() != 2 || !range[0].IsInt() || !range[1].IsInt() ||
                range[0].GetInt() < 0 || range[1].GetInt() < range[0].GetInt() || range[1].GetInt() > 0x10FFFF)
            {
                error = "\"ranges\" is an array of [first, last] code pairs";
                return false;
            }
            ranges.emplace_back(range[0].GetInt(), range[1].GetInt());
        }
    }
    else
        ranges.emplace_back(32, 126);

    const std::filesystem::path path = FindFontFile(source["face"].GetString());
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0)
    {
        error = "FreeType does not start";
        return false;
    }
    // An empty path means the face was not found; FreeType is then not called and `face` stays
    // null, which the cleanup below checks.
    bool ok = !path.empty() && FT_New_Face(library, path.c_str(), 0, &face) == 0;
    if (!ok)
        error = std::string("the face \"") + source["face"].GetString() + "\" cannot be opened";
    else if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(source["size"].GetInt())) != 0)
    {
        ok = false;
        error = "the face has no outline at that size";
    }
    if (ok)
    {
        packed.size = source["size"].GetInt();
        // FreeType gives these metrics in 1/64 pixel, so the shift by 6 makes whole pixels and
        // drops the fraction: 1216 becomes 19.
        packed.lineHeight = static_cast<int>(face->size->metrics.height >> 6);
        packed.ascent = static_cast<int>(face->size->metrics.ascender >> 6);
        for (const auto& [first, last] : ranges)
            for (int code = first; code <= last; ++code)
            {
                // Index 0 is the face's "missing character" glyph, which would otherwise be packed
                // once for every absent code.
                if (FT_Get_Char_Index(face, static_cast<FT_ULong>(code)) == 0 ||
                    FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0)
                    continue;
                // The slot belongs to the face and is overwritten by the next FT_Load_Char, so
                // everything needed is copied into the item here.
                const FT_GlyphSlot slot = face->glyph;
                const FT_Bitmap& bitmap = slot->bitmap;
                PackedItem item;
                item.code = code;
                // The offsets run from the pen position on the baseline: right to the bitmap's
                // left edge, and up to its top row.
                item.offsetX = slot->bitmap_left;
                item.offsetY = slot->bitmap_top;
                item.advance = static_cast<int>(slot->advance.x >> 6);
                item.image.width = static_cast<int>(bitmap.width);
                item.image.height = static_cast<int>(bitmap.rows);
                // The glyph is white everywhere, and only the fourth byte of each pixel, its
                // alpha, takes the coverage written below. In a glyph of 10 rows FreeType's row 0
                // goes to row 9.
                item.image.pixels.assign(static_cast<size_t>(item.image.width) * item.image.height * 4, 255);
                // FreeType's rows run top-down; the texture's bottom-up.
                for (int row = 0; row < item.image.height; ++row)
                    for (int column = 0; column < item.image.width; ++column)
                        item.image.pixels[(static_cast<size_t>(item.image.height - 1 - row) * item.image.width + column) *
                                              4 + 3] = bitmap.buffer[row * bitmap.pitch + column];
                packed.items.push_back(std::move(item));
            }
        if (packed.items.empty())
        {
            ok = false;
            error = "the face has none of the ranges' characters";
        }
    }
    // The face goes before the library it was opened from.
    if (face != nullptr)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}

// Returns the packed source, building it on first request, or null with the error set. The result
// belongs to the cache, whose entries are not removed or changed; a std::map does not move its
// entries when others are added, so the pointer and those into its items stay good while the
// program runs.
const PackedSource* Packed(const char* contentFolder, InterfaceSourceKind kind, const char* source, core::string& error)
{
    static std::map<std::string, PackedSource> s_Built;
    const std::filesystem::path path = std::filesystem::path(contentFolder) / source;
    // A source changed on disk since it was packed is packed again.
    std::error_code ignored;
    // For a source that does not exist the error is ignored here, and ReadJson then reports it.
    const auto written = std::filesystem::last_write_time(path, ignored).time_since_epoch().count();
    const std::string key =
        (kind == InterfaceSourceKind::Atlas ? "atlas:" : "font:") + path.string() + ":" + std::to_string(written);
    if (auto found = s_Built.find(key); found != s_Built.end())
        return &found->second;
    rapidjson::Document document;
    std::string reason;
    PackedSource packed;
    // The steps stop at the first failure, and its reason is the one reported.
    const bool built = ReadJson(path, document, reason) &&
                       (kind == InterfaceSourceKind::Atlas ? BuildAtlas(contentFolder, document, packed, reason)
                                                           : BuildFont(document, packed, reason));
    int padding = 1;
    if (built && document.HasMember("padding"))
    {
        // A bad padding leaves `built` true and is noticed below by its reason alone, so Pack must
        // not run while a reason is set.
        if (!document["padding"].IsInt() || document["padding"].GetInt() < 0 || document["padding"].GetInt() > 16)
            reason = "\"padding\" is 0 to 16 pixels";
        else
            padding = document["padding"].GetInt();
    }
    // A failure is not kept in the cache: the next request reads the source again and reports
    // anew.
    if (!built || !reason.empty() || !Pack(packed, padding, reason))
    {
        error = FormatString("%s: %s", source, reason.c_str());
        return nullptr;
    }
    return &s_Built.emplace(key, std::move(packed)).first->second;
}
}

// An absolute path is returned without a look at the disk; any other name is tried in the system
// folders in their order, and the first hit wins. An empty path means not found.
std::filesystem::path FindFontFile(const std::string& face)
{
    if (std::filesystem::path(face).is_absolute())
        return face;
    for (const char* folder : kSystemFontFolders)
        if (std::filesystem::exists(std::filesystem::path(folder) / face))
            return std::filesystem::path(folder) / face;
    return {};
}

bool FillInterfaceTexture(const char* contentFolder, InterfaceSourceKind kind, const char* source, Texture2D& texture,
                          core::string& error)
{
    const PackedSource* packed = Packed(contentFolder, kind, source, error);
    if (packed == nullptr)
        return false;
    ImageReference view;
    // The pixels need no initial fill, because the loop below writes every row over its full
    // width.
    if (!texture.InitTexture(packed->texture.width, packed->texture.height, kTexFormatRGBA32, Texture2D::kDontFillPixels,
                             1, -1, 0, kTexDim2D) ||
        !texture.GetUnsharedImageData()->GetImageReference(view, 0, 0))
    {
        error = FormatString("%s: the texture cannot be made", source);
        return false;
    }
    // Row by row, since the texture's rows may be longer in memory than width * 4 bytes.
    for (int row = 0; row < packed->texture.height; ++row)
        std::memcpy(view.GetImageData() + static_cast<size_t>(row) * view.GetRowBytes(),
                    &packed->texture.pixels[static_cast<size_t>(row) * packed->texture.width * 4],
                    static_cast<size_t>(packed->texture.width) * 4);
    return true;
}

namespace
{
// Names are compared exactly, and of two sprites with the same name the first in the source is
// taken. The item belongs to the cache of Packed.
const PackedItem* FindAtlasItem(const char* contentFolder, const char* source, const char* spriteName,
                                core::string& error)
{
    const PackedSource* packed = Packed(contentFolder, InterfaceSourceKind::Atlas, source, error);
    if (packed == nullptr)
        return nullptr;
    for (const PackedItem& item : packed->items)
        if (item.name == spriteName)
            return &item;
    error = FormatString("%s: no sprite \"%s\"", source, spriteName);
    return nullptr;
}
}

// The picture is the sprite's own image, not a cut of the texture: its rows are width * 4 bytes
// apart. Its pixels stay owned by the cache and must not be freed.
bool FindAtlasSpritePicture(const char* contentFolder, const char* source, const char* spriteName,
                            SpritePicture& picture, core::string& error)
{
    const PackedItem* found = FindAtlasItem(contentFolder, source, spriteName, error);
    if (found == nullptr)
        return false;
    picture = {found->image.width, found->image.height, found->image.pixels.data()};
    return true;
}

bool AddAtlasSpriteRectangle(const char* contentFolder, const char* source, const char* spriteName,
                             rapidjson::Document& fields, core::string& error)
{
    const PackedItem* found = FindAtlasItem(contentFolder, source, spriteName, error);
    if (found == nullptr)
        return false;
    auto& allocator = fields.GetAllocator();
    // Makes a new value for each use, because rapidjson's AddMember moves its argument and leaves
    // null behind; one shared rectangle would be empty the second time.
    auto rectangle = [&] {
        rapidjson::Value rect(rapidjson::kObjectType);
        rect.AddMember("x", found->x, allocator).AddMember("y", found->y, allocator);
        rect.AddMember("width", found->image.width, allocator).AddMember("height", found->image.height, allocator);
        return rect;
    };
    // AddMember does not look for an existing member, so the old one is removed first; the atlas's
    // rectangle thus wins over one given in the document. For the first sprite of 30 x 30 with
    // padding 1 it is x 1, y 1, width 30, height 30.
    fields.RemoveMember("m_Rect");
    fields.AddMember("m_Rect", rectangle(), allocator);
    // An "m_RD" object is kept with its other members, such as the texture reference; a value of
    // another type is replaced by an empty object.
    if (!fields.HasMember("m_RD") || !fields["m_RD"].IsObject())
    {
        fields.RemoveMember("m_RD");
        fields.AddMember("m_RD", rapidjson::Value(rapidjson::kObjectType), allocator);
    }
    fields["m_RD"].RemoveMember("textureRect");
    fields["m_RD"].AddMember("textureRect", rectangle(), allocator);
    return true;
}

// Writes the packed layout into an object's fields, replacing values the document gave under the
// same names. `fields` must already be an object.
bool AddInterfaceFields(const char* contentFolder, InterfaceSourceKind kind, const char* source,
                        rapidjson::Document& fields, core::string& error)
{
    const PackedSource* packed = Packed(contentFolder, kind, source, error);
    if (packed == nullptr)
        return false;
    auto& allocator = fields.GetAllocator();
    // Both ways move `value` into the document. The name is copied with the allocator, as the
    // document would otherwise refer to the caller's characters.
    auto set = [&](const char* name, rapidjson::Value value) {
        if (fields.HasMember(name))
            fields[name] = value;
        else
            fields.AddMember(rapidjson::Value(name, allocator), value, allocator);
    };
    // A font's glyphs by code, as its lookup expects.
    std::vector<const PackedItem*> order;
    for (const PackedItem& item : packed->items)
        order.push_back(&item);
    // Only glyphs are sorted; sprites stay in the order of the source. The sort works on pointers,
    // since the cached items are shared and constant.
    if (kind == InterfaceSourceKind::Font)
        std::stable_sort(order.begin(), order.end(),
                         [](const PackedItem* a, const PackedItem* b) { return a->code < b->code; });
    rapidjson::Value list(rapidjson::kArrayType);
    for (const PackedItem* entryItem : order)
    {
        const PackedItem& item = *entryItem;
        rapidjson::Value entry(rapidjson::kObjectType);
        if (kind == InterfaceSourceKind::Atlas)
        {
            entry.AddMember("name", rapidjson::Value(item.name.c_str(), allocator), allocator);
            entry.AddMember("x", item.x, allocator).AddMember("y", item.y, allocator);
            entry.AddMember("width", item.image.width, allocator).AddMember("height", item.image.height, allocator);
            // The indices follow the source's order: left, bottom, right, top.
            entry.AddMember("borderLeft", item.border[0], allocator).AddMember("borderBottom", item.border[1], allocator);
            entry.AddMember("borderRight", item.border[2], allocator).AddMember("borderTop", item.border[3], allocator);
        }
        else
        {
            entry.AddMember("code", item.code, allocator);
            entry.AddMember("x", item.x, allocator).AddMember("y", item.y, allocator);
            entry.AddMember("width", item.image.width, allocator).AddMember("height", item.image.height, allocator);
            entry.AddMember("offsetX", item.offsetX, allocator).AddMember("offsetY", item.offsetY, allocator);
            entry.AddMember("advance", item.advance, allocator);
        }
        // PushBack moves the entry into the list, so each round starts with a new one.
        list.PushBack(entry, allocator);
    }
    if (kind == InterfaceSourceKind::Font)
    {
        set("glyphs", std::move(list));
        set("size", rapidjson::Value(packed->size));
        set("lineHeight", rapidjson::Value(packed->lineHeight));
        set("ascent", rapidjson::Value(packed->ascent));
    }
    else
        set("sprites", std::move(list));
    set("textureWidth", rapidjson::Value(packed->texture.width));
    set("textureHeight", rapidjson::Value(packed->texture.height));
    return true;
}
