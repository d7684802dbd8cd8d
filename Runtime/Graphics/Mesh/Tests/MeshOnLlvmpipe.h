#pragma once

// The colour-drawing device on llvmpipe with the engine's classes registered,
// installed as the device, for tests that draw meshes.

#include "Runtime/GfxDevice/opengles/Tests/ColorDrawOnLlvmpipe.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"

class MeshOnLlvmpipe : public ColorDrawOnLlvmpipe
{
protected:
    void SetUp() override
    {
        ColorDrawOnLlvmpipe::SetUp();
        if (HasFatalFailure())
            return;
        static bool s_Registered = false;
        if (!s_Registered)
        {
            s_Registered = true;
            RegisterAllClasses();
            GetClassTypeRegistry().AssignRuntimeTypeIndices();
        }
        SetGfxDevice(device);
        device->SetWorldMatrix(Matrix4x4f::identity);
    }
    void TearDown() override
    {
        SetGfxDevice(nullptr);
        ColorDrawOnLlvmpipe::TearDown();
    }
};
