// The scene data lookup in a played scene, the enumeration flag helpers and
// the sprite mesh record.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Game/Flow/SceneDataRegistry.h"
#include "Game/Util/EnumFlags.h"
#include "Game/Util/SpriteMeshData.h"
#include "Game/Util/Tests/UtilProbes.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace util_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Vector2;
using Game::EnumFlags;
using Game::SceneDataRegistry;

// Checks the component lookup against a played scene, then flag arithmetic and sprite mesh
// construction on plain values. SetUp starts a scene whose registry lists two holders, and the
// lookup tests call Find with the singleton unset, with it set by hand, and with a type no holder
// carries. The other tests do not touch the scene's objects and use the fixture for its running
// managed runtime.
class GenericHelperPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterUtilProbes();
        SceneDocument scene;
        // The holder without the component comes first in the registry, so a lookup that gave up
        // after the first entry would miss the probe.
        const auto empty = scene.AddGameObject("EmptyHolder", {});
        const auto holder = scene.AddGameObject("Holder", {});
        // Parented to Holder and inactive, so the lookup has to descend below the holder and
        // accept inactive objects to reach level 7.
        scene.AddGameObject("Hidden",
                            {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
                                 "m_Script": "GameUtilTests.dll:DataProbe", "level": 7}})"},
                            R"({"m_Father": )" + SceneDocument::Reference(holder.transform) + "}", false);
        scene.AddGameObject("Registry", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
                                             "m_Script": "SceneDataRegistry", "entries": [{"holder": )" +
                                         SceneDocument::Reference(empty.gameObject) + R"(}, {"holder": )" +
                                         SceneDocument::Reference(holder.gameObject) + "}]}}"});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
    }

    GameTestScene m_Game{{kAssemblyFile}};
};

TEST_F(GenericHelperPlayerTest, AComponentOnlyAnInactiveChildOfAHolderCarriesIsFoundAfterAWarning)
{
    ASSERT_NE(SceneDataRegistry::get_Instance(), nullptr);
    ASSERT_EQ(SceneDataRegistry::get_Instance()->entries->GetLength(), 2);
    LogCapture log;
    DataProbe* found = SceneDataRegistry::Find<DataProbe>();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->level, 7);
    EXPECT_EQ(found->get_gameObject()->get_name()->ToUtf8(), "Hidden");
    EXPECT_EQ(CountOf(log, kLogTypeWarning), 1) << "no instance: the search is announced";
    EXPECT_EQ(CountOf(log, kLogTypeError), 0);
}

TEST_F(GenericHelperPlayerTest, TheSingletonsInstanceIsTakenWithoutSearchingOrLogging)
{
    // The scene's Hidden object also carries a DataProbe, and this carrier is under no holder, so
    // getting own back proves that the instance was used and not the search.
    auto* carrier = orrery::New<GameObject>();
    carrier->Construct(orrery::String::New("Own"));
    DataProbe* own = carrier->AddComponent<DataProbe>();
    Game::Singleton<DataProbe>::set_Instance(own);
    LogCapture log;
    EXPECT_EQ(SceneDataRegistry::Find<DataProbe>(), own);
    EXPECT_TRUE(log.GetEntries().empty());
}

TEST_F(GenericHelperPlayerTest, AComponentNoHolderCarriesIsNullWithAnError)
{
    LogCapture log;
    EXPECT_EQ(SceneDataRegistry::Find<MissingDataProbe>(), nullptr);
    EXPECT_EQ(CountOf(log, kLogTypeError), 1);
}

TEST_F(GenericHelperPlayerTest, FlagTestsAndChanges)
{
    const auto flags = [](int32_t v) { return static_cast<ProbeFlags>(v); };
    // For 5 and 6 the bits are 101 and 110: bit 2 is missing, so the test is false, adding gives
    // 111 or 7, and removing clears the shared bit 4 and leaves 1. An empty flag set counts as
    // present in 5 and changes nothing.
    const struct
    {
        int32_t value, flags;
        bool has;
        int32_t added, removed;
    } cases[] = {
        {5, 0, true, 5, 5}, {5, 4, true, 5, 1}, {5, 6, false, 7, 1}, {7, 2, true, 7, 5}, {0, 1, false, 1, 0},
    };
    for (const auto& test : cases)
    {
        EXPECT_EQ(EnumFlags::HasFlags(flags(test.value), flags(test.flags)), test.has) << test.value << "/" << test.flags;
        EXPECT_EQ(EnumFlags::Add(flags(test.value), flags(test.flags)), flags(test.added));
        EXPECT_EQ(EnumFlags::Remove(flags(test.value), flags(test.flags)), flags(test.removed));
    }
    EXPECT_TRUE(EnumFlags::Equals(ProbeFlags::C, flags(4)));
    EXPECT_FALSE(EnumFlags::Equals(ProbeFlags::C, ProbeFlags::A));
    EXPECT_EQ((EnumFlags::Convert<ProbeFlags>(int16_t{2})), ProbeFlags::B);

    // Values beyond int32: the tests answer false, the changes raise an argument error.
    enum class Wide : uint32_t { Low = 1, High = 0x80000000u };
    EXPECT_FALSE(EnumFlags::HasFlags(Wide::High, Wide::Low));
    // High is 2147483648, one above the largest int32, so even a value compared with itself
    // answers false.
    EXPECT_FALSE(EnumFlags::Equals(Wide::High, Wide::High));
    // Both names are filled only in the catch block, so an Add that returned normally would fail
    // the two comparisons at the end.
    std::string raised, inner;
    try
    {
        EnumFlags::Add(Wide::High, Wide::Low);
    }
    catch (const orrery::ManagedException& error)
    {
        raised = orrery_api_class_name(error.Get()->GetClass());
        inner = orrery_api_class_name(error.Get()->get_InnerException()->GetClass());
    }
    EXPECT_EQ(raised, "ArgumentException");
    EXPECT_EQ(inner, "OverflowException");
}

TEST_F(GenericHelperPlayerTest, ASpriteMeshKeepsItsVerticesMirroredAndItsTrianglesWidened)
{
    auto* vertices = orrery::ArrayOf<Vector2>::New(3);
    vertices->Data()[0] = Vector2(0.5f, -1.0f);
    vertices->Data()[1] = Vector2(-2.0f, 3.0f);
    vertices->Data()[2] = Vector2(0.0f, 0.0f);
    auto* triangles = orrery::ArrayOf<uint16_t>::New(3);
    // 65535 has its top bit set and would read as -1 if sign-extended. It names none of the three
    // vertices, so the record takes indices as they come.
    triangles->Data()[0] = 2, triangles->Data()[1] = 0, triangles->Data()[2] = 65535;
    auto* mesh = orrery::New<Game::SpriteMeshData>();
    mesh->Construct(vertices, triangles);

    ASSERT_EQ(mesh->vertices->GetLength(), 3);
    EXPECT_EQ(mesh->vertices->Data()[0].x, 0.5f);
    EXPECT_EQ(mesh->vertices->Data()[0].y, -1.0f);
    EXPECT_EQ(mesh->vertices->Data()[0].z, 0.0f);
    // Mirroring negates x and keeps y: (0.5, -1) becomes (-0.5, -1), and an x of -2 becomes 2.
    EXPECT_EQ(mesh->mirroredVertices->Data()[0].x, -0.5f);
    EXPECT_EQ(mesh->mirroredVertices->Data()[0].y, -1.0f);
    EXPECT_EQ(mesh->mirroredVertices->Data()[1].x, 2.0f);
    ASSERT_EQ(mesh->triangles->get_Count(), 3);
    EXPECT_EQ(mesh->triangles->get_Item(0), 2);
    EXPECT_EQ(mesh->triangles->get_Item(2), 65535) << "widened, not sign-extended";
    // The count is zero while the backing array already has three slots, so three vertices can be
    // added without growing it.
    EXPECT_EQ(mesh->workVertices->get_Count(), 0);
    EXPECT_EQ(mesh->workVertices->m_Items->GetLength(), 3) << "room for every vertex";
}
}
}
