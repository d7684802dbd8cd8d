#pragma once

// Defines the five transfer overrides of a class whose fields one member
// template visits, declared in the class with FENRA_DECLARE_OBJECT_TRANSFERS
// (Runtime/Objects/BaseObject.h): each runs the base class's transfer of the
// same kind, then the class's own
//
//     template<typename TransferFunction> void TransferFields(TransferFunction& transfer);

#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

#define FENRA_IMPLEMENT_OBJECT_TRANSFER(Class, Base, Slot, TransferType) \
    void Class::Slot(TransferType& transfer)                             \
    {                                                                    \
        Base::Slot(transfer);                                            \
        TransferFields(transfer);                                        \
    }

#define FENRA_IMPLEMENT_OBJECT_TRANSFERS(Class, Base)                                         \
    FENRA_IMPLEMENT_OBJECT_TRANSFER(Class, Base, TransferStreamWrite, StreamWriteTransfer)    \
    FENRA_IMPLEMENT_OBJECT_TRANSFER(Class, Base, TransferStreamRead, StreamReadTransfer)      \
    FENRA_IMPLEMENT_OBJECT_TRANSFER(Class, Base, TransferPPtrRemap, PPtrRemapTransfer)        \
    FENRA_IMPLEMENT_OBJECT_TRANSFER(Class, Base, TransferTypeTree, TypeTreeBuildTransfer)     \
    FENRA_IMPLEMENT_OBJECT_TRANSFER(Class, Base, TransferConvertingRead, ConvertingReadTransfer)
