/*
 * Checks how shaders are found by name: through the name index of the mapper, through the table of
 * legacy names and through a list of dependencies. The fixture puts one mapper into the manager
 * slot and enters shaders in its map under their instance ids, from which the index goes back from
 * name to shader. The last test stores that map, reads it in two ways, and joins two stores into a
 * stream that lists one shader twice.
 */
#include <gtest/gtest.h>

#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Shaders/Materials/ScriptMapper.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/StoredObjectForms.h"

namespace
{
class ScriptMapperTest : public testing::Test
{
protected:
    // Members are destroyed after this body has run, so the shaders go while the mapper is still
    // in its slot.
    ~ScriptMapperTest() override
    {
        for (Shader* shader : m_Shaders)
            DestroyAndFreeObject(shader);
    }

    // Keeps the shader for the destructor and enters it under its instance id. A shader made
    // directly with MakeShaderObject has to be added to m_Shaders by the test itself.
    Shader* Register(const char* name)
    {
        Shader* shader = MakeShaderObject(name);
        m_Shaders.push_back(shader);
        mapper->GetShaders().Add(shader->GetInstanceID(), core::string(name));
        return shader;
    }

    ScopedManager<ScriptMapper> mapper{kScriptMapperSlot};
    std::vector<Shader*> m_Shaders;
};

TEST_F(ScriptMapperTest, OfTwoShadersOfOneNameTheLaterWinsUnlessItIsHidden)
{
    Shader* first = Register("Test/Same");
    Shader* second = Register("Test/Same");
    ASSERT_GT(std::abs(second->GetInstanceID()), std::abs(first->GetInstanceID()));
    // Run-time ids are negative: the map orders by the signed id, so the later shader comes first there.
    Shader* higher = second->GetInstanceID() > first->GetInstanceID() ? second : first;
    Shader* lower = higher == first ? second : first;
    // The expectations concern an index built from the whole map in id order, so it is rebuilt
    // once both shaders are in.
    mapper->GetShaders().RebuildNameIndex();
    EXPECT_EQ(mapper->FindShader(core::string("Test/Same")), higher);
    higher->SetHideFlags(61);
    EXPECT_EQ(mapper->FindShader(core::string("Test/Same")), lower);
    // With both hidden, the choice falls back to the order of the map, where the lower signed id
    // comes first.
    lower->SetHideFlags(63);
    EXPECT_EQ(mapper->FindShader(core::string("Test/Same")), lower) << "all hidden: the first";
}

TEST_F(ScriptMapperTest, LegacyNamesAreReplacedOnceAndExactly)
{
    Shader* diffuse = Register("Legacy Shaders/Diffuse");
    Shader* skybox = Register("Skybox/6 Sided");
    Shader* direct = Register("Alpha/Glossy");
    struct Case
    {
        const char* name;
        Shader* found;
    };
    // A leading space is ignored, but case is not. "RenderFX/Skybox" leads to a quite different
    // name, while "Transparent/Diffuse" is not matched by its last part alone.
    const Case cases[] = {
        {"Diffuse", diffuse},       {" Diffuse", diffuse}, {"diffuse", nullptr},
        {"RenderFX/Skybox", skybox}, {"Alpha/Glossy", direct}, {"Legacy Shaders/Diffuse", diffuse},
        {"Transparent/Diffuse", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mapper->FindShader(core::string(c.name)), c.found) << c.name;
    EXPECT_STREQ(FindLegacyShaderName(core::string("Lightmapped/Bumped Specular")),
                 "Legacy Shaders/Lightmapped/Bumped Specular");
    EXPECT_STREQ(FindLegacyShaderName(core::string("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass")),
                 "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass");
    // A name that is already the replacement has no entry of its own, so it is not replaced again.
    EXPECT_EQ(FindLegacyShaderName(core::string("Legacy Shaders/Diffuse")), nullptr);
}

TEST_F(ScriptMapperTest, ReferencedShadersJoinTheDependenciesOnceOrComeFromThemWhenBaked)
{
    Shader* base = Register("Test/Base");
    LogCapture log;
    dynamic_array<PPtr<Shader>> dependencies(kMemTest);
    EXPECT_EQ(FindReferencedShader(core::string("Test/Base"), dependencies, false), base);
    EXPECT_EQ(FindReferencedShader(core::string("Test/Base"), dependencies, false), base);
    ASSERT_EQ(dependencies.size(), 1u);
    EXPECT_EQ(dependencies[0].GetInstanceID(), base->GetInstanceID());
    EXPECT_EQ(FindReferencedShader(core::string("Test/Missing"), dependencies, false), nullptr);
    EXPECT_EQ(dependencies.size(), 1u);

    // Baked: only the list, compared with the declared names, also through the legacy table.
    Shader* legacy = MakeShaderObject("Legacy Shaders/VertexLit");
    // This shader is not entered in the mapper, so only the baked list can lead to it. It still
    // has to be in m_Shaders to be destroyed.
    m_Shaders.push_back(legacy);
    dynamic_array<PPtr<Shader>> baked(kMemTest);
    baked.push_back(PPtr<Shader>(legacy));
    EXPECT_EQ(FindReferencedShader(core::string("Test/Base"), baked, true), nullptr) << "registered, not listed";
    EXPECT_EQ(FindReferencedShader(core::string(" VertexLit"), baked, true), legacy);
    EXPECT_EQ(baked.size(), 1u);
}

TEST_F(ScriptMapperTest, TheMapRoundTripsKeepsTheFirstNameOfAShaderAndIsIndexedAfterTheRead)
{
    Shader* a = Register("Test/A");
    Shader* b = Register("Test/B");
    mapper->GetShaders().m_ObjectToName[a->GetInstanceID()] = "Test/A";
    const StoredForm stored = StoreObject(*mapper);

    for (bool converting : {false, true})
    {
        SCOPED_TRACE(converting);
        ScopedManager<ScriptMapper> copy(kScriptMapperSlot);
        if (converting)
            ConvertingReadObject(stored, *copy);
        else
            StreamReadObject(stored, *copy);
        // RebuildNameIndex is not called on the copy, so these lookups work only if the read
        // itself builds the index.
        EXPECT_EQ(copy->FindShader(core::string("Test/A")), a);
        EXPECT_EQ(copy->FindShader(core::string("Test/B")), b);
        EXPECT_EQ(copy->GetShaders().m_ObjectToName.size(), 2u);
    }

    // A stream that lists one shader twice keeps its first name: the first
    // store's count and entry (without its last byte, the flag), then the
    // second store's entry and flag.
    StoredForm repeated;
    {
        ScopedManager<ScriptMapper> writer(kScriptMapperSlot);
        writer->GetShaders().m_ObjectToName.emplace(a->GetInstanceID(), "First");
        const StoredForm first = StoreObject(*writer);
        writer->GetShaders().m_ObjectToName[a->GetInstanceID()] = "Second";
        const StoredForm second = StoreObject(*writer);
        // A store is a four-byte count, the entries and a one-byte flag. Dropping the first flag,
        // raising the low byte of the count from 1 to 2 and skipping the second count leaves: 2,
        // First, Second, flag.
        repeated.bytes.assign(first.bytes.begin(), first.bytes.end() - 1);
        repeated.bytes[0] = 2;
        repeated.bytes.insert(repeated.bytes.end(), second.bytes.begin() + 4, second.bytes.end());
    }
    ScopedManager<ScriptMapper> read(kScriptMapperSlot);
    StreamReadObject(repeated, *read);
    ASSERT_EQ(read->GetShaders().m_ObjectToName.size(), 1u);
    EXPECT_EQ(read->GetShaders().m_ObjectToName.begin()->second, "First");
    // The name that was dropped must not reach the index either.
    EXPECT_EQ(read->FindShader(core::string("Second")), nullptr);
}
} // namespace
