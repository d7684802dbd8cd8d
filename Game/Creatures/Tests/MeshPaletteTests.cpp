// Bird palettes and the mesh recolouring in a played scene: key colours
// matched within the tolerance, the first matching entry winning, one
// recolouring per life while playing, and an entry with nothing to show it.
#include <gtest/gtest.h>

#include "Game/Creatures/MeshPalette.h"
#include "Game/Creatures/Tests/CreatureScenes.h"
#include "Game/World/ItemMeshSwitcher.h"
#include "Runtime/Export/Core/ScriptableObject.h"
#include "Tests/Support/LogCapture.h"

namespace creature_test
{
namespace
{
using FenraEngine::Color32;
using Game::BirdPalette;
using Game::BirdPaletteEntry;
using Game::MeshPalette;
using Game::MeshPaletteEntry;

// Builds palettes and small meshes whose vertex colours serve as keys, applies them through a
// MeshPalette component in a running scene and reads the colours back. An entry joins a source
// mesh to the mesh filter that shows it; Reset fills in the filter, and Apply then makes a
// recoloured copy of the source and hands it to that filter. Entries therefore have to be added
// before Reset if they are to get the filter, and Reset has to come before Apply. Apply takes
// effect once per component while playing, so each test gets a new scene.
const Color32 kRed(255, 0, 0, 255), kGreen(0, 255, 0, 200), kBlue(0, 0, 255, 255), kGrey(128, 128, 128, 255);

// Keeps the entries in the order given, which matters because the first match wins. With an empty
// list no key can match, so every vertex gets the default colour; several tests use this as the
// simplest palette.
BirdPalette* MakePalette(std::initializer_list<BirdPaletteEntry> entries, Color32 defaultColor)
{
    auto* palette = FenraEngine::ScriptableObject::CreateInstance<BirdPalette>();
    palette->entries = orrery::List<BirdPaletteEntry>::New();
    for (const BirdPaletteEntry& entry : entries)
        palette->entries->Add(entry);
    palette->defaultColor = defaultColor;
    return palette;
}

// Makes one vertex per colour, set out along x, because a mesh needs its colour array to be as
// long as its vertex array. The vertex index is thus the index of the colour in the list.
FenraEngine::Mesh* KeyedMesh(std::initializer_list<Color32> colors)
{
    auto* mesh = orrery::New<FenraEngine::Mesh>();
    mesh->Construct();
    auto* vertices = orrery::ArrayOf<FenraEngine::Vector3>::New(static_cast<int32_t>(colors.size()));
    auto* keys = orrery::ArrayOf<Color32>::New(static_cast<int32_t>(colors.size()));
    int32_t i = 0;
    for (Color32 color : colors)
    {
        (*vertices)[i] = FenraEngine::Vector3(static_cast<float>(i), 0, 0);
        (*keys)[i++] = color;
    }
    mesh->set_vertices(vertices);
    mesh->set_colors32(keys);
    return mesh;
}

// Compares alpha as well. Since kGreen has an alpha of 200, a vertex with 255 that turns green
// passes only if the alpha is taken from the palette too.
bool Same(Color32 a, Color32 b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

class MeshPalettePlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        // The mesh filter and the palette component sit on the same object, which is where Reset
        // looks for the filter.
        scene.AddGameObject("Model", {R"({"class": "MeshFilter", "fields": {}})", SceneDocument::Script("MeshPalette")});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
        m_Palette = ComponentOf<MeshPalette>("Model");
        m_Palette->entries = orrery::List<MeshPaletteEntry*>::New();
    }

    // Leaves the entry's mesh filter empty. It is filled by a later Reset or by the test itself,
    // and an entry without one is the error case.
    MeshPaletteEntry* AddEntry(const char* name, FenraEngine::Mesh* source)
    {
        auto* entry = orrery::New<MeshPaletteEntry>();
        entry->name = orrery::String::New(name);
        entry->sourceMesh = source;
        m_Palette->entries->Add(entry);
        return entry;
    }

    GameTestScene m_Game;
    MeshPalette* m_Palette = nullptr;
};

TEST_F(MeshPalettePlayerTest, EachVertexTakesTheFirstEntryWithinTheToleranceElseTheDefault)
{
    // Key (200, 50, 50) red, then key (205, 45, 55) green, then (60, 60, 200) blue.
    BirdPalette* palette = MakePalette({{Color32(200, 50, 50, 255), kRed}, {Color32(205, 45, 55, 0), kGreen},
                                        {Color32(60, 60, 200, 255), kBlue}},
                                       kGrey);
    struct Case
    {
        Color32 vertex;
        Color32 expected;
        const char* why;
    };
    // The limit of 10 is checked per channel and is inclusive. (210, 40, 60) is 10 away from the
    // first key and only 5 from the second, yet the earlier entry wins. (211, 50, 50) is 11 away
    // in red and falls through to the second key, 6, 5 and 5 away.
    const Case cases[] = {
        {Color32(210, 40, 60, 255), kRed, "within 10 of both keys: the earlier wins"},
        {Color32(211, 50, 50, 255), kGreen, "11 from the first key, within the second"},
        {Color32(70, 50, 190, 7), kBlue, "within 10 on each channel, alpha ignored"},
        {Color32(100, 100, 100, 255), kGrey, "no key near: the default colour"},
    };
    std::initializer_list<Color32> keys = {cases[0].vertex, cases[1].vertex, cases[2].vertex, cases[3].vertex};
    FenraEngine::Mesh* source = KeyedMesh(keys);
    MeshPaletteEntry* entry = AddEntry("Body", source);
    m_Palette->Reset();
    ASSERT_NE(entry->meshFilter, nullptr) << "the set-up step stores the own mesh filter";

    m_Palette->Apply(palette);
    ASSERT_NE(entry->instance, nullptr);
    EXPECT_NE(entry->instance, source) << "a copy is recoloured";
    EXPECT_EQ(entry->meshFilter->get_sharedMesh(), entry->instance);
    orrery::ArrayOf<Color32>* colors = entry->instance->get_colors32();
    ASSERT_EQ(colors->GetLength(), 4);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(Same((*colors)[i], cases[i].expected)) << cases[i].why;
    // The copy must not share its colours with the source: other models may use the same mesh, and
    // its keys are needed to apply a palette again.
    EXPECT_TRUE(Same((*source->get_colors32())[0], cases[0].vertex)) << "the source keeps its keys";

    // While playing, a second palette changes nothing.
    FenraEngine::Mesh* first = entry->instance;
    // This palette would turn every vertex blue, so the grey that is still there shows that the
    // second call was ignored.
    m_Palette->Apply(MakePalette({}, kBlue));
    EXPECT_EQ(entry->instance, first);
    EXPECT_TRUE(Same((*entry->instance->get_colors32())[3], kGrey));
}

// The three entries differ in how they get their filter: the first through Reset, the second not
// at all because it is added afterwards, and the third by borrowing the first one's. The error in
// the middle must not end the loop before the third is reached.
TEST_F(MeshPalettePlayerTest, AnEntryWithNothingToShowItLogsAnErrorAndTheOthersAreRecoloured)
{
    MeshPaletteEntry* shown = AddEntry("Body", KeyedMesh({Color32(1, 2, 3, 4)}));
    m_Palette->Reset();
    MeshPaletteEntry* orphan = AddEntry("Wing", KeyedMesh({Color32(1, 2, 3, 4)}));
    MeshPaletteEntry* last = AddEntry("Tail", KeyedMesh({Color32(1, 2, 3, 4)}));
    last->meshFilter = shown->meshFilter;
    // Has to exist before Apply, so that the message is logged while it is listening.
    LogCapture log("MeshPalette");
    m_Palette->Apply(MakePalette({}, kRed));
    EXPECT_TRUE(log.HasMessage("neither a mesh filter nor a skinned mesh renderer: Wing"));
    EXPECT_TRUE(Same((*orphan->instance->get_colors32())[0], kRed)) << "recoloured all the same";
    EXPECT_TRUE(Same((*last->instance->get_colors32())[0], kRed));
    // Both entries write to the same filter in list order, so the later copy is the one left
    // showing.
    EXPECT_EQ(shown->meshFilter->get_sharedMesh(), last->instance);
    EXPECT_TRUE(m_Palette->applied);

    // Looks the entry up by name and changes that one only. Each entry was given a mesh of its
    // own, so equal pointers can only come from this call.
    m_Palette->SetSource(orrery::String::New("Wing"), shown->sourceMesh);
    EXPECT_EQ(orphan->sourceMesh, shown->sourceMesh);
    EXPECT_NE(last->sourceMesh, shown->sourceMesh);
}

// A model that is also a rail item's mesh switcher: putting the item on a rail resets it to its default mesh,
// which must be the recoloured copy, not the source with its key colours.
TEST_F(MeshPalettePlayerTest, TheRecolouredCopyBecomesTheDefaultMeshOfTheModelsSwitcher)
{
    FenraEngine::Mesh* source = KeyedMesh({Color32(1, 2, 3, 4)});
    MeshPaletteEntry* entry = AddEntry("Body", source);
    m_Palette->Reset();
    auto* switcher = m_Palette->get_gameObject()->AddComponent<Game::ItemMeshSwitcher>();
    switcher->meshFilter = entry->meshFilter;
    // The switcher starts with the source as its default, as a model would be set up. It has to be
    // in place before Apply, which swaps that default for the copy.
    switcher->defaultMesh = source;

    m_Palette->Apply(MakePalette({}, kRed));
    EXPECT_EQ(switcher->defaultMesh, entry->instance);
    switcher->Reset();
    EXPECT_EQ(entry->meshFilter->get_sharedMesh(), entry->instance) << "the reset keeps the palette's colours";
}

TEST_F(MeshPalettePlayerTest, TheBrightestColourIsTheColourOfTheKeyWithTheLargestSum)
{
    struct Case
    {
        std::initializer_list<BirdPaletteEntry> entries;
        FenraEngine::Color expected;
    };
    // In the first case the sums of the keys are 30, 200 and 200, and the earlier of the two equal
    // ones gives blue. In the second both sums are 0, and the first entry still has to be taken,
    // giving red. The result is the entry's replacement colour, not the key, with channels from 0
    // to 1.
    const Case cases[] = {
        {{{Color32(10, 10, 10, 255), kRed}, {Color32(200, 0, 0, 255), kBlue}, {Color32(0, 0, 200, 255), kGreen}},
         FenraEngine::Color(0, 0, 1, 1)},
        {{{Color32(0, 0, 0, 255), kRed}, {Color32(0, 0, 0, 0), kBlue}}, FenraEngine::Color(1, 0, 0, 1)},
    };
    for (const Case& c : cases)
    {
        const FenraEngine::Color brightest = MakePalette(c.entries, kGrey)->GetBrightestColor();
        EXPECT_EQ(brightest, c.expected) << "ties and all-zero sums take the first entry";
    }
}
}
}
