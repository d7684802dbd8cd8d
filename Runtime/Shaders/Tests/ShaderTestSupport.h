#pragma once

// Shader objects, runnable passes and runtime forms made by hand for the shader tests, and a
// fake device that reports a chosen renderer.

#include <gtest/gtest.h>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/SerializedFileWriter.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/GloamtexSubProgram.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Runtime/GfxDevice/TagNameRegistry.h"
#include "Tests/Support/FakeGfxDevice.h"
#include "Tests/Support/ScopedAsyncReadManager.h"
#include "Tests/Support/TemporaryFolder.h"

class RendererFakeDevice : public FakeGfxDevice
{
public:
    explicit RendererFakeDevice(GfxDeviceRenderer renderer) { SetRenderer(renderer); }
};

inline Shader* MakeShaderObject(const char* name = "")
{
    RegisterAllClasses();
    GetClassTypeRegistry().AssignRuntimeTypeIndices();
    Shader* shader = static_cast<Shader*>(
        Object::ProduceObject(Shader::s_ClassTypeRecord, &Shader::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    shader->SetName(name);
    return shader;
}

inline GloamtexPass* MakePass(int lightModeValue = 0)
{
    GloamtexPass* pass = FENRA_NEW(GloamtexPass, kMemShader)();
    if (lightModeValue != 0)
        pass->m_Tags[gTagLightMode] = lightModeValue;
    return pass;
}

// A pass the device can run: one variant for the vertex and one for the fragment stage.
inline GloamtexPass* MakeRunnablePass(int lightModeValue = 0)
{
    GloamtexPass* pass = MakePass(lightModeValue);
    for (int stage : {1, 2})
    {
        GloamtexProgramSet* set = FENRA_NEW(GloamtexProgramSet, kMemShader)(stage);
        set->AddSubProgram(FENRA_NEW(GloamtexSubProgram, kMemShader)("Test", 0, dynamic_array<uint8_t>(kMemTempAlloc),
                                                                     &pass->m_UsedPropertyIDs, ShaderKeywordSet()));
        pass->m_State.SetProgramSet(stage, set);
        set->Release();
    }
    return pass;
}

// A runtime form whose sub-shaders hold the given passes (taking their references).
inline GloamtexShader* MakeRuntimeShader(std::initializer_list<std::initializer_list<GloamtexPass*>> subShaders)
{
    GloamtexShader* shader = FENRA_NEW(GloamtexShader, kMemShader)();
    for (const auto& passes : subShaders)
    {
        GloamtexSubShader* subShader = FENRA_NEW(GloamtexSubShader, kMemShader)();
        for (GloamtexPass* pass : passes)
            subShader->m_Passes.push_back(pass);
        shader->m_SubShaders.push_back(subShader);
    }
    return shader;
}

// A built-in resource file that holds an error shader, which Shader::GetErrorShader loads.
class BuiltinErrorShaderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        CreatePersistentManager();
        Shader* errorShader = MakeShaderObject("Hidden/InternalErrorShader");
        FillErrorShader(*errorShader);
        SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
        WritableObject written(*errorShader);
        writer.AddObject(17, written);
        dynamic_array<uint8_t> bytes(kMemTest);
        ASSERT_TRUE(writer.Write(bytes));
        DestroyAndFreeObject(errorShader);
        const std::string path = m_Folder.WriteFile("default resources", std::string(bytes.begin(), bytes.end()));
        GetPersistentManager().SetPathRemap(BuiltinResourceManager::kResourcePath, path.c_str());
        GetBuiltinResourceManager()->InitializeResources();
        InitializeShaderGlobals();
    }
    // The error shader's parsed form before it is written: none by default, so it builds unsupported.
    virtual void FillErrorShader(Shader&) {}
    void TearDown() override
    {
        Shader::UnloadDefaultShaders();
        GetBuiltinResourceManager()->UnloadAllResources();
        DestroyPersistentManager();
    }

    ScopedAsyncReadManager m_Reader;
    TemporaryFolder m_Folder;
};
