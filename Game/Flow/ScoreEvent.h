#pragma once

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/ScriptableObject.h"

namespace Game
{
class ScoreEvent : public FenraEngine::ScriptableObject
{
public:
    orrery::List<FenraEngine::Object*>* relatedObjects;

    bool AppliesTo(FenraEngine::Object* other)
    {
        if (FenraEngine::Object::op_Equality(this, other))
            return true;
        if (relatedObjects != nullptr)
            for (FenraEngine::Object* related : *relatedObjects)
                if (FenraEngine::Object::op_Equality(related, other))
                    return true;
        return false;
    }
};
}
