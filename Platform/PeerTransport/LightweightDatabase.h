#pragma once

// The transport kit's small table service: a client plug-in that asks a
// database server for a table, puts rows into it and deletes them, and the
// server plug-in that keeps the tables. A row is a list of named cells
// (number, text or bytes); the server adds its own columns before them
// ("__ROW_ID", "__SYSTEM_ADDRESS", "__SYSTEM_GUID", "__LAST_PING") and the
// putting peer's identifier text after them ("__HOST_ID"), and answers a new
// row with identifier 200 and the row's id.
//
// Requests: 75 query, 76 row update, 77 row removal; the answer 78 carries
// the table. Every request starts with a header the caller gives (three
// bytes), then the table name. A reply is checked against its lengths
// while it is decoded; a short or inconsistent one does not decode.

#include <cstdint>

#include "Platform/PeerTransport/BitStream.h"
#include "Platform/PeerTransport/PeerPlugin.h"
#include "Platform/PeerTransport/SystemAddress.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"

class RakPeer;

enum DatabaseMessageId : uint8_t
{
    kIdDatabaseQuery = 75,
    kIdDatabaseUpdateRow = 76,
    kIdDatabaseRemoveRow = 77,
    kIdDatabaseQueryReply = 78,
    kIdDatabaseUnknownTable = 79,
    kIdDatabaseIncorrectPassword = 80,
    kIdDatabaseRowId = 200,
};

struct DatabaseCell
{
    enum Kind : uint8_t
    {
        kNumber = 0,
        kText = 1,
        kBytes = 2,
    };

    core::string name;
    Kind kind = kNumber;
    bool isEmpty = true;
    double number = 0.0;
    // Text or bytes.
    core::string data;

    bool SameValue(const DatabaseCell& other) const
    {
        return kind == other.kind && isEmpty == other.isEmpty && number == other.number && data == other.data;
    }
};

struct DatabaseTable
{
    dynamic_array<core::string> columns{kMemNetworkTransport};
    // Row-major: rows.size() == rowCount * columns.size().
    dynamic_array<DatabaseCell> cells{kMemNetworkTransport};
    uint32_t rowCount = 0;

    const DatabaseCell& At(uint32_t row, uint32_t column) const { return cells[row * columns.size() + column]; }
};

void WriteDatabaseTable(const DatabaseTable& table, BitStream& stream);
// False when the stream does not hold a whole table.
bool ReadDatabaseTable(BitStream& stream, DatabaseTable& table);

class LightweightDatabaseClient : public PeerPlugin
{
public:
    void OnAttach(RakPeer& peer) override { m_Peer = &peer; }
    void OnDetach(RakPeer&) override { m_Peer = nullptr; }

    bool RequestTable(const uint8_t header[3], const char* table, SystemAddress server);
    // rowId null: a new row.
    bool PutRow(const uint8_t header[3], const char* table, const uint32_t* rowId, const DatabaseCell* cells,
                uint32_t cellCount, SystemAddress server);
    bool DeleteRow(const uint8_t header[3], const char* table, uint32_t rowId, SystemAddress server);
    bool IsAttached() const { return m_Peer != nullptr; }

private:
    RakPeer* m_Peer = nullptr;
};

// The table service's side: tables by name, rows by id, answering on the peer it is attached to.
class LightweightDatabaseServer : public PeerPlugin
{
public:
    void OnAttach(RakPeer& peer) override { m_Peer = &peer; }
    void OnDetach(RakPeer&) override { m_Peer = nullptr; }
    bool OnReceive(RakPeer& peer, Packet& packet) override;

    // Rows of a table, for tests.
    uint32_t CountRows(const char* table) const;

private:
    struct Row
    {
        uint32_t id;
        SystemAddress owner;
        uint64_t ownerGuid;
        dynamic_array<DatabaseCell> cells{kMemNetworkTransport};
    };
    struct Table
    {
        core::string name;
        dynamic_array<Row*> rows{kMemNetworkTransport};
    };

    Table& FindOrAddTable(const core::string& name);
    const Table* FindTable(const core::string& name) const;

    RakPeer* m_Peer = nullptr;
    dynamic_array<Table*> m_Tables{kMemNetworkTransport};
    uint32_t m_NextRowId = 1;

public:
    ~LightweightDatabaseServer() override;
};
