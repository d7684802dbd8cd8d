/*
 * Build walks a FixtureFile once and appends the metadata fields to m_Meta in the order the chosen
 * version stores them; Assemble then joins the 20-byte header, that block and the data. Version
 * checks on single fields select the layout. Nothing is validated: versions, offsets and
 * identifiers go out as given, which lets tests produce files the reader must refuse. The metadata
 * follows the byte order asked for, whereas the header is big-endian in either case.
 */
#pragma once

// Writes serialized files of any accepted format version and byte order for
// the reader's tests (the engine's own writer writes only format 17,
// little-endian): a header, the metadata as that version lays it out, and
// zero-filled object data.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Serialization/SerializedFileFormat.h"
#include "Runtime/Serialization/TypeTree.h"

struct FixtureType
{
    int32_t classID = 1;
    // Not owned, and dereferenced when a tree is written, so it must be set for versions below 13
    // and wherever typeTrees is true.
    const TypeTree* tree = nullptr;
};

struct FixtureObject
{
    int64_t localIdentifier = 1;
    uint32_t byteStart = 0;
    uint32_t byteSize = 4;
    // Written as given: the index into types from format 16, the class id of the type before that.
    uint32_t typeID = 0;
    int16_t classID = 1;
};

struct FixtureFile
{
    uint32_t version = 17;
    bool bigEndian = false;
    bool typeTrees = true;
    uint32_t targetPlatform = 9;
    std::string engineVersion = "7.4.10d1";
    std::vector<FixtureType> types;
    std::vector<FixtureObject> objects;
    std::vector<std::string> externals;
    uint32_t dataSize = 64;
    uint32_t dataOffsetOverride = 0;
};

class FixtureWriter
{
public:
    // Keeps a reference, so the description must outlive the writer; a change made to it between
    // two builds shows up in the second.
    explicit FixtureWriter(const FixtureFile& file) : m_File(file) {}

    std::vector<uint8_t> Build()
    {
        const uint32_t v = m_File.version;
        m_Meta.clear();
        if (v >= 7)
            String(m_File.engineVersion);
        if (v >= 8)
            Value(m_File.targetPlatform);
        if (v >= 13)
            Value(uint8_t(m_File.typeTrees ? 1 : 0));
        Value(int32_t(m_File.types.size()));
        for (const FixtureType& type : m_File.types)
        {
            Value(type.classID);
            if (v >= 16)
                Value(uint8_t(0));
            if (v >= 17)
                Value(int16_t(-1));
            if (v >= 13)
            {
                // Types with these two class ids carry an extra 16-byte hash ahead of the one that
                // other types have too.
                if (type.classID == -1 || type.classID == 114)
                    Zeros(16);
                Zeros(16);
            }
            // Before format 13 no flag is stored, so trees are written even if typeTrees is false.
            if (v < 13 || m_File.typeTrees)
            {
                if (SerializedFileFormat::HasBlobTypeTrees(v))
                    BlobTree(*type.tree);
                else
                    LegacyNode(*type.tree, type.tree->Root());
            }
        }
        if (v >= 7 && v <= 13)
            Value(int32_t(0));
        Value(int32_t(m_File.objects.size()));
        for (const FixtureObject& object : m_File.objects)
        {
            if (v < 14)
                Value(int32_t(object.localIdentifier));
            else
            {
                // Padding counts from the start of the metadata, not of the file: at a block size
                // of 34, two zeros move the identifier to 36.
                while (m_Meta.size() % 4 != 0)
                    m_Meta.push_back(0);
                Value(object.localIdentifier);
            }
            Value(object.byteStart);
            Value(object.byteSize);
            Value(object.typeID);
            if (v <= 15)
                Value(object.classID);
            if (v <= 10)
                Zeros(2);
            if (v >= 11 && v <= 16)
                Value(int16_t(-1));
            if (v == 15 || v == 16)
                Value(uint8_t(0));
        }
        if (v >= 11)
            Value(int32_t(0));
        Value(int32_t(m_File.externals.size()));
        for (const std::string& path : m_File.externals)
        {
            if (v >= 6)
                String("");
            if (v >= 5)
            {
                Zeros(16);
                Value(int32_t(0));
            }
            String(path);
        }
        if (v >= 5)
            String("");
        return Assemble();
    }

    std::vector<uint8_t>& Metadata() { return m_Meta; }

private:
    std::vector<uint8_t> Assemble()
    {
        const uint32_t v = m_File.version;
        std::vector<uint8_t> out(20, 0);
        uint32_t metadataSize;
        uint32_t fileSize;
        uint32_t dataOffset = 0;
        if (v >= 9)
        {
            metadataSize = uint32_t(m_Meta.size());
            // Rounds the end of the metadata up to 16: with 100 bytes, (20 + 100 + 15) / 16 * 16
            // gives 128.
            dataOffset = m_File.dataOffsetOverride ? m_File.dataOffsetOverride : (20 + metadataSize + 15) / 16 * 16;
            fileSize = dataOffset + m_File.dataSize;
            out[16] = m_File.bigEndian ? 1 : 0;
            out.insert(out.end(), m_Meta.begin(), m_Meta.end());
            out.resize(fileSize, 0);
        }
        else
        {
            // Data first, then the endianness byte and the metadata at the end.
            out.resize(20 + m_File.dataSize, 0);
            // The size counts the endianness byte as well, so a reader finds that byte at file
            // size minus metadata size. The data offset stays 0 here, which makes object positions
            // count from the start of the file.
            metadataSize = uint32_t(m_Meta.size()) + 1;
            out.push_back(m_File.bigEndian ? 1 : 0);
            out.insert(out.end(), m_Meta.begin(), m_Meta.end());
            fileSize = uint32_t(out.size());
        }
        Put32(out, 0, metadataSize);
        Put32(out, 4, fileSize);
        Put32(out, 8, v);
        Put32(out, 12, dataOffset);
        return out;
    }

    static void Put32(std::vector<uint8_t>& out, size_t at, uint32_t value)
    {
        // Most significant byte first: 17 becomes 0, 0, 0, 17, so the low byte of the version is
        // at position 11.
        for (int i = 0; i < 4; ++i)
            out[at + i] = uint8_t(value >> (24 - 8 * i));
    }

    // The argument's type decides how many bytes are stored, which is why callers cast. The swap
    // reverses the host's order and therefore presumes a little-endian host; a one-byte value
    // passes the loop unchanged.
    template<typename T>
    void Value(T value)
    {
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        if (m_File.bigEndian)
        {
            for (size_t i = 0; i < sizeof(T) / 2; ++i)
                std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
        }
        m_Meta.insert(m_Meta.end(), bytes, bytes + sizeof(T));
    }
    void Zeros(size_t count) { m_Meta.insert(m_Meta.end(), count, 0); }
    void String(const std::string& text)
    {
        m_Meta.insert(m_Meta.end(), text.begin(), text.end());
        m_Meta.push_back(0);
    }

    void BlobTree(const TypeTree& tree)
    {
        Value(int32_t(tree.GetNodes().size()));
        Value(int32_t(tree.GetStringBuffer().size()));
        for (const TypeTreeNode& node : tree.GetNodes())
        {
            Value(node.version);
            m_Meta.push_back(node.depth);
            m_Meta.push_back(node.isArray);
            Value(node.typeNameOffset);
            Value(node.nameOffset);
            Value(node.byteSize);
            Value(node.index);
            Value(node.metaFlags);
        }
        m_Meta.insert(m_Meta.end(), tree.GetStringBuffer().begin(), tree.GetStringBuffer().end());
    }

    // Writes a node and then its subtree in depth-first order. A root with two leaves gives the
    // root's fields, 2, the first leaf, 0, the second leaf, 0.
    void LegacyNode(const TypeTree& tree, const TypeTreeCursor& node)
    {
        const uint32_t v = m_File.version;
        String(node.TypeName());
        String(node.Name());
        Value(node.Node().byteSize);
        if (v == 2)
            Value(int32_t(0));
        if (v != 3)
            Value(node.Node().index);
        Value(int32_t(node.Node().isArray));
        Value(int32_t(node.Node().version));
        if (v != 3)
            Value(node.Node().metaFlags);
        int32_t children = 0;
        for (TypeTreeCursor child = node.FirstChild(); !child.IsEmpty(); child = child.NextSibling())
            ++children;
        Value(children);
        for (TypeTreeCursor child = node.FirstChild(); !child.IsEmpty(); child = child.NextSibling())
            LegacyNode(tree, child);
    }

    const FixtureFile& m_File;
    std::vector<uint8_t> m_Meta;
};
