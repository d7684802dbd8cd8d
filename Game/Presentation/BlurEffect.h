#pragma once

#include "Platform/Orrery/Object.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/EngineObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class BlurRequest : public orrery::Object
{
public:
    FenraEngine::Object* owner;
    float strength;

    bool IsActive() { return strength > 0.0f && FenraEngine::Object::op_Implicit(owner); }
};

class BlurEffect : public FenraEngine::ScriptBehaviour
{
public:
    static constexpr int32_t kRequestSlots = 10;

    orrery::ArrayOf<BlurRequest*>* requests;

    void Construct()
    {
        requests = orrery::ArrayOf<BlurRequest*>::New(kRequestSlots);
        for (BlurRequest*& request : *requests)
            request = orrery::New<BlurRequest>();
    }
    BlurRequest* GetRequest(FenraEngine::Object* owner)
    {
        for (BlurRequest* request : *requests)
            if (FenraEngine::Object::op_Equality(request->owner, owner))
                return request;
        for (BlurRequest* request : *requests)
            if (!request->IsActive())
            {
                request->owner = owner;
                return request;
            }
        return nullptr;
    }
};

namespace blur_tables
{
inline constexpr orrery::FieldDefinition kBlurRequestFields[] = {ORRERY_FIELD(BlurRequest, owner),
                                                                 ORRERY_FIELD(BlurRequest, strength)};
inline constexpr orrery::MethodDefinition kBlurRequestMethods[] = {ORRERY_METHOD(BlurRequest, IsActive)};
inline constexpr orrery::FieldDefinition kBlurEffectFields[] = {
    ORRERY_FIELD(BlurEffect, requests, orrery::kFieldPublic | orrery::kFieldNotSerialized)};
inline constexpr orrery::MethodDefinition kBlurEffectMethods[] = {ORRERY_CONSTRUCTOR(BlurEffect, Construct),
                                                                  ORRERY_METHOD(BlurEffect, GetRequest)};
}
}
