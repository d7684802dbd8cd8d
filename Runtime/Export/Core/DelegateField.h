#pragma once

// Event accessors of delegate fields that any thread may change: the handler
// is combined with (or removed from) the value read, the result cast to the
// field's delegate type (InvalidCastException for another type), and the
// field compare-and-exchanged from the value read; when another thread
// changed it meanwhile, again from the value found.

#include <atomic>

#include "Platform/Orrery/ClassLibrary/Delegate.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"

namespace FenraEngine
{
template<class D, class Change>
void ExchangeDelegateField(D*& field, Change change)
{
    std::atomic_ref<D*> slot(field);
    D* current = slot.load();
    D* next;
    do
        next = orrery::Cast<D>(change(current));
    while (!slot.compare_exchange_weak(current, next));
}

template<class D>
void AddToDelegateField(D*& field, orrery::Delegate* handler)
{
    ExchangeDelegateField(field, [handler](D* current) { return orrery::MulticastDelegate::Combine(current, handler); });
}

template<class D>
void RemoveFromDelegateField(D*& field, orrery::Delegate* handler)
{
    ExchangeDelegateField(field, [handler](D* current) { return orrery::MulticastDelegate::Remove(current, handler); });
}
}
