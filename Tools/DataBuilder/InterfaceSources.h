#pragma once

// The UI kit's atlases and bitmap fonts, built from their sources in the
// content folder (JSON of the project's own form, under "UI/"):
//
//   atlas: {"padding": 1, "sprites": [{"name": "Frame", "png": "Textures/UI/Frame.png",
//                                       "border": [left, bottom, right, top]}]}
//   font:  {"face": "DejaVuSans.ttf", "size": 24, "padding": 1, "ranges": [[32, 126], [160, 255]]}
//
// A font's face is a font file path, or a file name in the system's font
// folders; its glyphs are rendered by FreeType at the pixel size. A content
// object names its source with "atlas" or "font": a Texture2D gets the packed
// pixels (RGBA; a font's white with the glyph coverage as alpha), a script
// behaviour (the kit's Atlas or BitmapFont) gets the generated fields added
// to its own: "sprites" or "glyphs", the texture size and a font's metrics.
// Each source is packed once per build.

#include <filesystem>
#include <string>

#include <rapidjson/document.h>

#include "Runtime/Core/Containers/String.h"
#include "Tools/DataBuilder/PrimitiveMeshes.h"

class Texture2D;

enum class InterfaceSourceKind
{
    Atlas,
    Font,
};

// A font file path, or a file name in the system's font folders; empty when there is none.
std::filesystem::path FindFontFile(const std::string& face);

bool FillInterfaceTexture(const char* contentFolder, InterfaceSourceKind kind, const char* source, Texture2D& texture,
                          core::string& error);
// A sprite of the atlas's packed texture ({"class": "Sprite", "atlas": "UI/Sprites.json", "sprite": "Rider"}):
// its "m_Rect" and "m_RD.textureRect" set in `fields` to where the packer put the named picture.
bool AddAtlasSpriteRectangle(const char* contentFolder, const char* source, const char* spriteName,
                             rapidjson::Document& fields, core::string& error);
// The named picture of the atlas as the packer read it, bottom row first (kept while the packed atlas is).
bool FindAtlasSpritePicture(const char* contentFolder, const char* source, const char* spriteName,
                            SpritePicture& picture, core::string& error);
// The generated fields, as JSON members added to `fields` (whose allocator they use).
bool AddInterfaceFields(const char* contentFolder, InterfaceSourceKind kind, const char* source,
                        rapidjson::Document& fields, core::string& error);
