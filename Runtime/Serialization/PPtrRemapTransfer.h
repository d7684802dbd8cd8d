#pragma once

// Visits every object reference of an object and hands its instance id to a
// functor that answers the id to use instead; with write-back the answer is
// stored into the reference. Other fields are passed over.
//
//     PPtrRemapTransfer transfer(options, functor, true);
//     object.TransferPPtrRemap(transfer);

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TransferBase.h"

class GenerateIDFunctor
{
public:
    virtual ~GenerateIDFunctor() = default;
    // The id to use for the reference; metaFlags are those of the fields around it.
    virtual int GenerateInstanceID(int instanceID, uint32_t metaFlags) = 0;
};

class PPtrRemapTransfer : public TransferBase
{
public:
    PPtrRemapTransfer(uint32_t flags, GenerateIDFunctor& functor, bool writeBack)
        : TransferBase(flags), m_Functor(functor), m_WriteBack(writeBack), m_MetaFlags(kMemTempAlloc)
    {
        m_MetaFlags.push_back(0);
    }

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }

    template<typename T>
    void Transfer(T& data, const char* /*name*/, uint32_t metaFlags = kNoTransferMetaFlags)
    {
        PushMetaFlag(metaFlags);
        SerializeTraits<T>::Transfer(data, *this);
        PopMetaFlag();
    }
    template<typename T>
    void TransferBasicData(T&)
    {
    }
    template<typename TContainer>
    void TransferSTLStyleArray(TContainer& data, uint32_t /*metaFlags*/ = kNoTransferMetaFlags)
    {
        using Element = typename SerializeTraits<TContainer>::value_type;
        if constexpr (!kIsRawStreamElement<Element>)
        {
            for (Element& element : data)
                Transfer(element, "data");
        }
    }
    void Align() {}

    // The meta flags pushed are ORed with those in force.
    void PushMetaFlag(uint32_t flags) { m_MetaFlags.push_back(m_MetaFlags.back() | flags); }
    void PopMetaFlag() { m_MetaFlags.pop_back(); }

    // Asks the functor for the reference's new id and stores it when writing back.
    void RemapInstanceID(int& instanceID)
    {
        int remapped = m_Functor.GenerateInstanceID(instanceID, m_MetaFlags.back());
        if (m_WriteBack)
            instanceID = remapped;
    }

private:
    GenerateIDFunctor& m_Functor;
    bool m_WriteBack;
    dynamic_array<uint32_t> m_MetaFlags;
};
