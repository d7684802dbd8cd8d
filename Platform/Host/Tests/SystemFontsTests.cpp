#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <dlfcn.h>

#include <mutex>
#include <set>

#include "Platform/Host/SystemFonts.h"

// This program's own FcPatternCreate, FcFontMatch and FcPatternDestroy, which
// the font lookup links to: they keep a ledger of the patterns fontconfig
// hands out and pass every call on to the library. The leak checker ignores
// whatever fontconfig allocates, so only the ledger shows a forgotten pattern.
namespace
{
std::mutex s_LedgerMutex;
int s_PatternsHandedOut = 0;
std::set<FcPattern*>& PatternsHeld()
{
    static std::set<FcPattern*> held;
    return held;
}

template<class Function>
Function* Library(const char* name)
{
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

FcPattern* Held(FcPattern* pattern)
{
    if (pattern != nullptr)
    {
        std::lock_guard<std::mutex> lock(s_LedgerMutex);
        PatternsHeld().insert(pattern);
        ++s_PatternsHandedOut;
    }
    return pattern;
}
}

extern "C" FcPattern* FcPatternCreate()
{
    static auto* create = Library<FcPattern*()>("FcPatternCreate");
    return Held(create());
}

extern "C" FcPattern* FcFontMatch(FcConfig* config, FcPattern* pattern, FcResult* result)
{
    static auto* match = Library<FcPattern*(FcConfig*, FcPattern*, FcResult*)>("FcFontMatch");
    return Held(match(config, pattern, result));
}

extern "C" void FcPatternDestroy(FcPattern* pattern)
{
    static auto* destroy = Library<void(FcPattern*)>("FcPatternDestroy");
    {
        std::lock_guard<std::mutex> lock(s_LedgerMutex);
        PatternsHeld().erase(pattern);
    }
    destroy(pattern);
}

namespace
{
TEST(SystemFonts, DestroysEveryPatternFontconfigHandsOut)
{
    struct Case
    {
        const char* family;
        bool found;
        int patternsHandedOut;
    };
    const Case cases[] = {
        {"DejaVu Serif", true, 3},  // the request, the font found and the query of its face's style
        {"No Such Family 4711", false, 2},  // fontconfig still answers with another family's font
    };
    for (const Case& c : cases)
    {
        {
            std::lock_guard<std::mutex> lock(s_LedgerMutex);
            s_PatternsHandedOut = 0;
        }
        PlatformHost::SystemFontMatch match;
        EXPECT_EQ(c.found, PlatformHost::FindInstalledFont(c.family, false, false, match)) << c.family;
        std::lock_guard<std::mutex> lock(s_LedgerMutex);
        EXPECT_EQ(c.patternsHandedOut, s_PatternsHandedOut) << c.family;
        EXPECT_TRUE(PatternsHeld().empty()) << PatternsHeld().size() << " patterns left after looking up " << c.family;
    }
}

// The flags are the found face's: a family without the style asked answers
// with a face whose flags say what it is, not what was asked.
TEST(SystemFonts, TheFlagsAreTheFoundFacesOwn)
{
    struct Case
    {
        const char* family;
        bool askBold;
        bool askItalic;
        const char* style;
        bool bold;
        bool italic;
    };
    const Case cases[] = {
        {"DejaVu Sans", true, true, "Bold Oblique", true, true},
        {"DejaVu Sans", true, false, "Bold", true, false},
        {"DejaVu Sans", false, true, "Oblique", false, true},
        {"DejaVu Serif", false, false, "Book", false, false},
        {"DejaVu Math TeX Gyre", true, true, "Regular", false, false},  // its only face
        {"DejaVu Sans Mono", true, true, "Bold Oblique", true, true},
    };
    for (const Case& c : cases)
    {
        PlatformHost::SystemFontMatch match;
        ASSERT_TRUE(PlatformHost::FindInstalledFont(c.family, c.askBold, c.askItalic, match)) << c.family;
        EXPECT_STREQ(match.styleName, c.style) << c.family;
        EXPECT_EQ(match.bold, c.bold) << c.family << " " << match.styleName;
        EXPECT_EQ(match.italic, c.italic) << c.family << " " << match.styleName;
    }
}
}
