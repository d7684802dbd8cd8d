#pragma once

// The transfers of a record: a serialized value that is not an object (it
// has no class id and is stored only inside the objects that hold it). In
// the record's class,
//
//     FENRA_DECLARE_RECORD_TRANSFERS("MyRecord")
//
// declares its type name and its four transfers, and the Transfer overloads
// through which a field of its type is visited. A record whose kinds share
// one field walk defines the member template TransferFields and
//
//     FENRA_IMPLEMENT_RECORD_TRANSFERS(MyRecord)
//
// in its source file.

class ConvertingReadTransfer;
class StreamReadTransfer;
class StreamWriteTransfer;
class TypeTreeBuildTransfer;

#define FENRA_DECLARE_RECORD_TRANSFERS(typeName)                                          \
    static const char* GetTypeString() { return typeName; }                                \
    void TransferTypeTree(TypeTreeBuildTransfer& transfer);                                \
    void TransferConvertingRead(ConvertingReadTransfer& transfer);                         \
    void TransferStreamRead(StreamReadTransfer& transfer);                                 \
    void TransferStreamWrite(StreamWriteTransfer& transfer);                               \
    void Transfer(TypeTreeBuildTransfer& transfer) { TransferTypeTree(transfer); }         \
    void Transfer(ConvertingReadTransfer& transfer) { TransferConvertingRead(transfer); }  \
    void Transfer(StreamReadTransfer& transfer) { TransferStreamRead(transfer); }          \
    void Transfer(StreamWriteTransfer& transfer) { TransferStreamWrite(transfer); }        \
    template<typename TransferFunction>                                                    \
    void TransferFields(TransferFunction& transfer);

#define FENRA_IMPLEMENT_RECORD_TRANSFERS(Record)                                                       \
    void Record::TransferTypeTree(TypeTreeBuildTransfer& transfer) { TransferFields(transfer); }       \
    void Record::TransferConvertingRead(ConvertingReadTransfer& transfer) { TransferFields(transfer); } \
    void Record::TransferStreamRead(StreamReadTransfer& transfer) { TransferFields(transfer); }       \
    void Record::TransferStreamWrite(StreamWriteTransfer& transfer) { TransferFields(transfer); }
