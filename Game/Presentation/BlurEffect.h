#pragma once

#include "Platform/Orrery/Object.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class BlurRequest : public orrery::Object
{
public:
    FenraEngine::GameObject* owner;
    bool active;
    float strength;
};

class BlurEffect : public FenraEngine::ScriptBehaviour
{
public:
    static constexpr int32_t kRequestCount = 10;

    orrery::ArrayOf<BlurRequest*>* requests;

    void Construct()
    {
        requests = orrery::ArrayOf<BlurRequest*>::New(kRequestCount);
        for (BlurRequest*& request : *requests)
            request = orrery::New<BlurRequest>();
    }
    BlurRequest* GetRequest(FenraEngine::GameObject* owner)
    {
        for (BlurRequest* request : *requests)
            if (Object::op_Equality(request->owner, owner))
                return request;
        for (BlurRequest* request : *requests)
            if (!request->active)
            {
                request->owner = owner;
                return request;
            }
        return nullptr;
    }
};
}
