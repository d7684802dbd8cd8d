#pragma once

// The game's dialog box in a test scene: its page and the labels its texts go
// to (the title, the message, the third text and the two-button question's
// button), so that a test reads what the dialog shows.

#include <string>

#include "Game/UI/DialogBox.h"
#include "Tests/Support/GameTestScene.h"

namespace Game::flow_test
{
// Adds the dialog (its page needs a UIPages object in the scene to open and close).
inline void AddDialog(SceneDocument& scene)
{
    const auto label = [&scene](const char* name) {
        return SceneDocument::Reference(
            scene.AddGameObject(name, {SceneDocument::Script("FenraUI.dll:FenraUI.Label")}).components[0]);
    };
    const std::string labels = R"("titleLabel": )" + label("Dialog Title") + R"(, "messageLabel": )" +
                               label("Dialog Message") + R"(, "thirdLabel": )" + label("Dialog Third") +
                               R"(, "kind2Label": )" + label("Dialog Question Button");
    const auto page = scene.AddGameObject("Dialog Page", {SceneDocument::Script("StatePage")});
    scene.AddGameObject("Dialog", {SceneDocument::Script("DialogBox", R"("page": )" +
                                                                          SceneDocument::Reference(page.components[0]) +
                                                                          ", " + labels)});
}

inline std::string Text(FenraUI::Label* label)
{
    return label != nullptr && label->get_text() != nullptr ? label->get_text()->ToUtf8() : std::string();
}
}
