#pragma once

// Visits an object's fields only for the object references they hold: each
// reference, an instance id, goes to a GenerateIDFunctor with the meta flags
// in force for its field, and with write back the functor's answer replaces
// it. A field's meta flags stay in force for every field nested in it.
//
//     PPtrRemapTransfer transfer(options, true);
//     transfer.SetGenerateIDFunctor(&remapper);
//     object.TransferPPtrRemap(transfer);

#include <cstdint>
#include <type_traits>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/StreamingInfo.h"
#include "Runtime/Serialization/TransferBase.h"

class GenerateIDFunctor
{
public:
    // The id that replaces oldInstanceID in a field with these meta flags.
    virtual int GenerateInstanceID(int oldInstanceID, uint32_t metaFlags) = 0;
    virtual ~GenerateIDFunctor() = default;
};

class PPtrRemapTransfer : public TransferBase
{
public:
    PPtrRemapTransfer(uint32_t flags, bool writeBack);

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    bool IsWritingBack() const { return m_WriteBack; }

    // Not owned; set before the visit.
    void SetGenerateIDFunctor(GenerateIDFunctor* functor) { m_Functor = functor; }
    GenerateIDFunctor* GetGenerateIDFunctor() const { return m_Functor; }

    // Pushes flags combined with those in force; they stay in force until popped.
    void PushMetaFlag(uint32_t flags) { m_MetaFlagStack.push_back(flags | m_MetaFlagStack.back()); }
    void PopMetaFlag() { m_MetaFlagStack.pop_back(); }
    uint32_t GetMetaFlags() const { return m_MetaFlagStack.back(); }

    template<typename T>
    void Transfer(T& data, const char* /*name*/, uint32_t metaFlags = kNoTransferMetaFlags)
    {
        // Numbers and strings hold no references.
        if constexpr (!std::is_arithmetic_v<T> && !std::is_same_v<T, core::string>)
        {
            if (metaFlags != 0)
                PushMetaFlag(metaFlags);
            SerializeTraits<T>::Transfer(data, *this);
            if (metaFlags != 0)
                PopMetaFlag();
        }
    }

    template<typename T>
    void TransferBasicData(T&)
    {
    }

    template<typename TContainer>
    void TransferSTLStyleArray(TContainer& data, uint32_t metaFlags = kNoTransferMetaFlags)
    {
        using Element = typename SerializeTraits<TContainer>::value_type;
        if constexpr (!std::is_arithmetic_v<Element>)
        {
            if (metaFlags != 0)
                PushMetaFlag(metaFlags);
            for (Element& element : data)
                Transfer(element, "data");
            if (metaFlags != 0)
                PopMetaFlag();
        }
    }

    // One reference: handed to the functor, replaced by its answer with write back.
    void TransferInstanceID(int& instanceID)
    {
        int remapped = m_Functor->GenerateInstanceID(instanceID, GetMetaFlags());
        if (m_WriteBack)
            instanceID = remapped;
    }

    // Every reference of an array in order, under the meta flags when they are not 0.
    template<typename TContainer>
    void TransferInstanceIDArray(TContainer& references, uint32_t metaFlags = kNoTransferMetaFlags)
    {
        if (metaFlags != 0)
            PushMetaFlag(metaFlags);
        for (auto& reference : references)
            TransferInstanceID(reference.GetInstanceIDRef());
        if (metaFlags != 0)
            PopMetaFlag();
    }

    void Align() {}
    void TransferTypelessDataHeader(int32_t&, const char*, uint32_t = kNoTransferMetaFlags) {}
    void TransferTypelessData(int32_t, const void*) {}
    void TransferStreamingInfo(const char*, StreamingInfo&) {}

private:
    GenerateIDFunctor* m_Functor = nullptr;
    dynamic_array<uint32_t> m_MetaFlagStack;
    bool m_WriteBack;
};
