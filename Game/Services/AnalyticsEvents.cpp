#include "Game/Services/AnalyticsEvents.h"

#include "Game/Util/ManagedGenerics.h"

namespace Game
{
AnalyticsEvents::Statics& AnalyticsEvents::GetStatics()
{
    return StaticsOf<Statics>(orrery::ClassOf<AnalyticsEvents>());
}

void AnalyticsEvents::SetProgressionState(int32_t key, int32_t mode, int32_t value)
{
    if (key < 0 || key >= kProgressionKeys)
        return;
    orrery::ArrayOf<int32_t>*& progression = GetStatics().progression;
    if (progression == nullptr)
        progression = orrery::ArrayOf<int32_t>::New(kProgressionKeys);
    int32_t& slot = (*progression)[key];
    if (mode == 0)
        slot = value;
    else if (mode == 1)
        slot += value == 0 ? 1 : value;
}

int32_t AnalyticsEvents::GetProgressionState(int32_t key)
{
    orrery::ArrayOf<int32_t>* progression = GetStatics().progression;
    return progression == nullptr || key < 0 || key >= kProgressionKeys ? 0 : (*progression)[key];
}

void AnalyticsEvents::CountDesignEvent(int32_t kind, int32_t action)
{
    ++GetStatics().designEvents;
    if (kind < 0 || kind >= kDesignKinds || action < 0 || action > 1)
        return;
    orrery::ArrayOf<int32_t>*& counts = action == 0 ? GetStatics().designShown : GetStatics().designUsed;
    if (counts == nullptr)
        counts = orrery::ArrayOf<int32_t>::New(kDesignKinds);
    ++(*counts)[kind];
}

int32_t AnalyticsEvents::GetDesignCount(int32_t kind, int32_t action)
{
    orrery::ArrayOf<int32_t>* counts = action == 0 ? GetStatics().designShown : GetStatics().designUsed;
    return counts == nullptr || kind < 0 || kind >= kDesignKinds ? 0 : (*counts)[kind];
}
}
