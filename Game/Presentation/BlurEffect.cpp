#include "Game/Presentation/BlurEffect.h"

#include "Game/Presentation/ImageEffectTexts.h"
#include "Game/Util/GameTexts.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Mathf.h"

namespace Game
{
void BlurRequest::Construct()
{
    owner = nullptr;
    strength = 0.0f;
}

bool BlurRequest::IsActive()
{
    return strength > 0.0f && FenraEngine::Object::op_Implicit(owner);
}

void BlurEffect::Construct()
{
    baseStrength = 0.0f;
    requests = nullptr;
}

void BlurEffect::Awake()
{
    requests = orrery::ArrayOf<BlurRequest*>::New(kRequestSlots);
    for (int32_t slot = 0; slot < kRequestSlots; ++slot)
    {
        auto* request = orrery::New<BlurRequest>();
        request->Construct();
        (*requests)[slot] = request;
    }
    baseStrength = 0.0f;
}

BlurRequest* BlurEffect::GetRequest(FenraEngine::Object* owner)
{
    if (requests == nullptr)
        return nullptr;
    for (BlurRequest* request : *requests)
        if (FenraEngine::Object::op_Equality(request->owner, owner))
            return request;
    for (BlurRequest* request : *requests)
        if (!request->IsActive())
        {
            request->owner = owner;
            return request;
        }
    FenraEngine::Debug::LogWarning(Text(image_effect_texts::kNoFreeBlurRequest));
    return nullptr;
}

float BlurEffect::GetStrength()
{
    float strength = baseStrength;
    if (requests != nullptr)
        for (BlurRequest* request : *requests)
            if (request->IsActive())
                strength = FenraEngine::Mathf::Max(strength, request->strength);
    return strength;
}
}
