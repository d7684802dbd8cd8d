#pragma once

// A light on an active test game object, with the light manager made for the
// test and freed after it.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GI/Enlighten/Light.h"
#include "Runtime/GI/Enlighten/LightManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Tests/Support/TestGameObjects.h"

class LightTest : public testing::Test
{
protected:
    LightTest()
    {
        StartGameObjectClasses();
        InitializeLightManager();
        m_Light = &MakeLight(Vector3f(1.0f, 2.0f, 3.0f));
    }
    ~LightTest() override
    {
        DestroyTestGameObjects(m_GameObjectIDs);
        CleanupLightManager();
    }

    // A reset light on a new active game object at the position.
    Light& MakeLight(const Vector3f& position)
    {
        GameObject& gameObject = MakeTestGameObject(m_GameObjectIDs, position);
        Light& light = *MakeUnattachedLight();
        gameObject.AddComponentInternal(light);
        gameObject.Activate();
        return light;
    }

    static Light* MakeUnattachedLight()
    {
        auto* light = static_cast<Light*>(Object::ProduceObject(Light::s_ClassTypeRecord, &Light::s_ClassTypeRecord, 0,
                                                                kMemBaseObject, kCreateObjectDefault));
        light->ResetToDefaults();
        return light;
    }

    std::vector<int> m_GameObjectIDs;
    Light* m_Light = nullptr;
};
