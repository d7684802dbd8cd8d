#pragma once

// A fixture for the kit's input tests: the interface scene with an event
// camera on its UI camera and a panel for the controls, and input scripts
// written in interface units (y up from the screen's centre) with frames
// counted from the next frame as 1.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "Kits/UIKit/Controls.h"
#include "Kits/UIKit/EventCamera.h"
#include "Kits/UIKit/Tests/InterfaceScene.h"
#include "Runtime/Export/Core/Screen.h"

namespace uikit_test
{
class EventSceneTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Scene.Start()) << m_Scene.Error();
        FenraEngine::GameObject* camera = FenraEngine::GameObject::Find(orrery::String::New("UI Camera"));
        ASSERT_NE(camera, nullptr);
        camera->AddComponent<FenraUI::EventCamera>();
        m_Panel = m_Scene.AddPanel("Controls", 0);
        FenraUI::EventCamera::SetSelection(nullptr);
    }

    // A 100 x 100 sprite with a hit box at interface units from the centre, carrying T.
    template<class T>
    T* AddControl(const char* name, float x, float y, int32_t depth = 0)
    {
        FenraUI::AtlasSprite* sprite =
            m_Scene.AddSprite(m_Panel, "White", depth, 100, 100, FenraEngine::Vector3(x, y, 0.0f));
        sprite->get_gameObject()->set_name(orrery::String::New(name));
        sprite->get_gameObject()->AddComponent<FenraUI::HitBox>();
        return sprite->get_gameObject()->template AddComponent<T>();
    }

    // A toggle off screen, flipped by the callbacks of Flips: how often they ran shows in its value.
    FenraUI::Toggle* AddCounter()
    {
        return InterfaceScene::Add<FenraUI::Toggle>("Counter", m_Scene.GetRoot()->get_transform());
    }
    static FenraUI::EventCallbackList* Flips(FenraUI::Toggle* toggle)
    {
        auto* callback = orrery::New<FenraUI::EventCallback>();
        callback->target = toggle;
        callback->methodName = orrery::String::New("OnClick");
        auto* list = FenraUI::EventCallbackList::New();
        list->Add(callback);
        return list;
    }

    // A touch line of the finger at interface units, in screen points (y down from the top).
    std::string Touch(int frame, const char* phase, float x, float y, int finger = 0) const
    {
        const float scale = static_cast<float>(m_Scene.Width()) / FenraEngine::Screen::get_width();
        const float px = (m_Scene.Width() * 0.5f + x) / scale, py = (m_Scene.Height() * 0.5f - y) / scale;
        return std::to_string(frame) + " touch " + phase + " " + std::to_string(finger) + " " + std::to_string(px) + " " + std::to_string(py) + "\n";
    }

    std::unique_ptr<InputScript> Script(const std::string& lines)
    {
        std::istringstream in(lines);
        std::string text, line;
        while (std::getline(in, line))
        {
            const size_t space = line.find(' ');
            text += std::to_string(std::stoi(line.substr(0, space)) + m_Scene.ScriptFrames()) + line.substr(space) + "\n";
        }
        auto script = std::make_unique<InputScript>();
        std::string error;
        EXPECT_TRUE(script->Parse(text, error)) << error;
        return script;
    }

    void Play(const std::string& lines, int frames) { m_Scene.RunFrames(frames, *Script(lines)); }

    InterfaceScene m_Scene;
    FenraUI::Panel* m_Panel = nullptr;
};
}
