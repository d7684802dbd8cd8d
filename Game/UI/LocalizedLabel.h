#pragma once

// A label's text by localization key: set when the label is enabled and
// again on every localize message (each change of language).

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class LocalizedLabel : public FenraEngine::ScriptBehaviour
{
public:
    orrery::String* key;

    void OnEnable() { OnLocalize(); }
    void OnLocalize();
};
}
