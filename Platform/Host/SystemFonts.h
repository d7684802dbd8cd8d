#pragma once

// The host's installed fonts, looked up through fontconfig.
namespace PlatformHost
{
struct SystemFontMatch
{
    char fontName[256] = {};
    char familyName[256] = {};
    char styleName[256] = {};
    // Empty when the font has no file or its path does not fit.
    char filePath[256] = {};
    bool bold = false;
    bool italic = false;
};

// The installed face of the family nearest to the style asked. Only the
// family binds: a family without the style gives another of its faces (its
// flags tell which), and a family that no installed font has gives false.
bool FindInstalledFont(const char* family, bool bold, bool italic, SystemFontMatch& match);
}
