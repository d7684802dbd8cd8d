#include "Platform/PeerTransport/LightweightDatabase.h"

#include <cinttypes>
#include <cstring>

#include "Platform/PeerTransport/RakPeer.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// A reply cannot describe more than this many cells in one packet.
constexpr uint64_t kMaxTableCells = 1u << 20;

void WriteBig(BitStream& stream, uint64_t value, int bytes)
{
    uint8_t out[8];
    for (int i = 0; i < bytes; ++i)
        out[i] = uint8_t(value >> (8 * (bytes - 1 - i)));
    stream.WriteBytes(out, uint32_t(bytes));
}

bool ReadBig(BitStream& stream, uint64_t& value, int bytes)
{
    uint8_t in[8];
    if (!stream.ReadBytes(in, uint32_t(bytes)))
        return false;
    value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | in[i];
    return true;
}

void WriteText(BitStream& stream, const core::string& text, int lengthBytes)
{
    WriteBig(stream, text.size(), lengthBytes);
    stream.WriteBytes(text.c_str(), uint32_t(text.size()));
}

bool ReadText(BitStream& stream, core::string& text, int lengthBytes)
{
    uint64_t length = 0;
    if (!ReadBig(stream, length, lengthBytes) || length * 8 > stream.GetNumberOfUnreadBits())
        return false;
    text.resize(size_t(length));
    return length == 0 || stream.ReadBytes(text.data(), uint32_t(length));
}

void WriteCell(BitStream& stream, const DatabaseCell& cell)
{
    const uint8_t head[2] = {cell.kind, uint8_t(cell.isEmpty ? 1 : 0)};
    stream.WriteBytes(head, 2);
    if (cell.isEmpty)
        return;
    if (cell.kind == DatabaseCell::kNumber)
    {
        uint64_t bits = 0;
        std::memcpy(&bits, &cell.number, 8);
        WriteBig(stream, bits, 8);
    }
    else
        WriteText(stream, cell.data, 4);
}

bool ReadCell(BitStream& stream, DatabaseCell& cell)
{
    uint8_t head[2];
    if (!stream.ReadBytes(head, 2) || head[0] > DatabaseCell::kBytes)
        return false;
    cell.kind = DatabaseCell::Kind(head[0]);
    cell.isEmpty = head[1] != 0;
    if (cell.isEmpty)
        return true;
    if (cell.kind == DatabaseCell::kNumber)
    {
        uint64_t bits = 0;
        if (!ReadBig(stream, bits, 8))
            return false;
        std::memcpy(&cell.number, &bits, 8);
        return true;
    }
    return ReadText(stream, cell.data, 4);
}

void WriteRequestStart(BitStream& stream, uint8_t id, const uint8_t header[3], const char* table)
{
    stream.WriteBytes(&id, 1);
    stream.WriteBytes(header, 3);
    WriteText(stream, core::string(table), 2);
}

DatabaseCell TextCell(const char* name, const core::string& text)
{
    DatabaseCell cell;
    cell.name = name;
    cell.kind = DatabaseCell::kText;
    cell.isEmpty = false;
    cell.data = text;
    return cell;
}

DatabaseCell NumberCell(const char* name, double value)
{
    DatabaseCell cell;
    cell.name = name;
    cell.isEmpty = false;
    cell.number = value;
    return cell;
}
}

void WriteDatabaseTable(const DatabaseTable& table, BitStream& stream)
{
    WriteBig(stream, table.columns.size(), 2);
    for (const core::string& column : table.columns)
        WriteText(stream, column, 2);
    WriteBig(stream, table.rowCount, 4);
    for (const DatabaseCell& cell : table.cells)
        WriteCell(stream, cell);
}

bool ReadDatabaseTable(BitStream& stream, DatabaseTable& table)
{
    table = DatabaseTable();
    uint64_t columnCount = 0, rowCount = 0;
    if (!ReadBig(stream, columnCount, 2))
        return false;
    for (uint64_t i = 0; i < columnCount; ++i)
    {
        core::string name;
        if (!ReadText(stream, name, 2))
            return false;
        table.columns.push_back(name);
    }
    // Each cell takes at least two bytes.
    if (!ReadBig(stream, rowCount, 4) || rowCount * columnCount > kMaxTableCells ||
        rowCount * columnCount * 16 > stream.GetNumberOfUnreadBits())
        return false;
    table.rowCount = uint32_t(rowCount);
    table.cells.resize_fill(size_t(rowCount * columnCount), DatabaseCell());
    for (DatabaseCell& cell : table.cells)
        if (!ReadCell(stream, cell))
            return false;
    return true;
}

bool LightweightDatabaseClient::RequestTable(const uint8_t header[3], const char* table, SystemAddress server)
{
    if (m_Peer == nullptr)
        return false;
    BitStream stream;
    WriteRequestStart(stream, kIdDatabaseQuery, header, table);
    return m_Peer->SendStream(stream, kHighPriority, kReliableOrdered, 0, server, false);
}

bool LightweightDatabaseClient::PutRow(const uint8_t header[3], const char* table, const uint32_t* rowId,
                                       const DatabaseCell* cells, uint32_t cellCount, SystemAddress server)
{
    if (m_Peer == nullptr || cellCount > 255)
        return false;
    BitStream stream;
    WriteRequestStart(stream, kIdDatabaseUpdateRow, header, table);
    const uint8_t hasRowId = rowId != nullptr ? 1 : 0;
    stream.WriteBytes(&hasRowId, 1);
    if (rowId != nullptr)
        WriteBig(stream, *rowId, 4);
    const uint8_t count = uint8_t(cellCount);
    stream.WriteBytes(&count, 1);
    for (uint32_t i = 0; i < cellCount; ++i)
    {
        WriteText(stream, cells[i].name, 2);
        WriteCell(stream, cells[i]);
    }
    return m_Peer->SendStream(stream, kHighPriority, kReliableOrdered, 0, server, false);
}

bool LightweightDatabaseClient::DeleteRow(const uint8_t header[3], const char* table, uint32_t rowId,
                                          SystemAddress server)
{
    if (m_Peer == nullptr)
        return false;
    BitStream stream;
    WriteRequestStart(stream, kIdDatabaseRemoveRow, header, table);
    WriteBig(stream, rowId, 4);
    return m_Peer->SendStream(stream, kHighPriority, kReliableOrdered, 0, server, false);
}

LightweightDatabaseServer::~LightweightDatabaseServer()
{
    for (Table* table : m_Tables)
    {
        for (Row* row : table->rows)
            FENRA_DELETE(row, kMemNetworkTransport);
        FENRA_DELETE(table, kMemNetworkTransport);
    }
}

LightweightDatabaseServer::Table& LightweightDatabaseServer::FindOrAddTable(const core::string& name)
{
    for (Table* table : m_Tables)
        if (table->name == name)
            return *table;
    Table* table = FENRA_NEW(Table, kMemNetworkTransport)();
    table->name = name;
    m_Tables.push_back(table);
    return *table;
}

const LightweightDatabaseServer::Table* LightweightDatabaseServer::FindTable(const core::string& name) const
{
    for (const Table* table : m_Tables)
        if (table->name == name)
            return table;
    return nullptr;
}

uint32_t LightweightDatabaseServer::CountRows(const char* table) const
{
    const Table* found = FindTable(core::string(table));
    return found != nullptr ? uint32_t(found->rows.size()) : 0;
}

bool LightweightDatabaseServer::OnReceive(RakPeer& peer, Packet& packet)
{
    const uint8_t id = packet.length != 0 ? packet.data[0] : 0;
    if (id != kIdDatabaseQuery && id != kIdDatabaseUpdateRow && id != kIdDatabaseRemoveRow)
        return false;
    BitStream stream(packet.data, packet.length);
    uint8_t skipped[4];
    core::string tableName;
    if (!stream.ReadBytes(skipped, 4) || !ReadText(stream, tableName, 2))
        return true;
    if (id == kIdDatabaseQuery)
    {
        const Table* table = FindTable(tableName);
        BitStream reply;
        if (table == nullptr)
        {
            const uint8_t unknown = kIdDatabaseUnknownTable;
            reply.WriteBytes(&unknown, 1);
            peer.SendStream(reply, kHighPriority, kReliableOrdered, 0, packet.systemAddress, false);
            return true;
        }
        DatabaseTable answer;
        for (const char* column : {"__ROW_ID", "__SYSTEM_ADDRESS", "__SYSTEM_GUID", "__LAST_PING"})
            answer.columns.push_back(core::string(column));
        // The cell names in the order of the first row.
        if (!table->rows.empty())
            for (const DatabaseCell& cell : table->rows.front()->cells)
                answer.columns.push_back(cell.name);
        answer.columns.push_back(core::string("__HOST_ID"));
        for (const Row* row : table->rows)
        {
            answer.cells.push_back(NumberCell("__ROW_ID", row->id));
            answer.cells.push_back(TextCell("__SYSTEM_ADDRESS", row->owner.ToString()));
            answer.cells.push_back(TextCell("__SYSTEM_GUID", FormatString("%" PRIu64, row->ownerGuid)));
            answer.cells.push_back(NumberCell("__LAST_PING", 0));
            for (size_t column = 4; column + 1 < answer.columns.size(); ++column)
            {
                DatabaseCell cell;
                for (const DatabaseCell& stored : row->cells)
                    if (stored.name == answer.columns[column])
                        cell = stored;
                answer.cells.push_back(cell);
            }
            answer.cells.push_back(TextCell("__HOST_ID", FormatString("%" PRIu64, row->ownerGuid)));
            ++answer.rowCount;
        }
        const uint8_t replyId = kIdDatabaseQueryReply;
        reply.WriteBytes(&replyId, 1);
        WriteDatabaseTable(answer, reply);
        peer.SendStream(reply, kHighPriority, kReliableOrdered, 0, packet.systemAddress, false);
        return true;
    }
    if (id == kIdDatabaseRemoveRow)
    {
        uint64_t rowId = 0;
        Table* table = const_cast<Table*>(FindTable(tableName));
        if (table == nullptr || !ReadBig(stream, rowId, 4))
            return true;
        for (size_t i = 0; i < table->rows.size(); ++i)
            if (table->rows[i]->id == rowId && table->rows[i]->owner == packet.systemAddress)
            {
                FENRA_DELETE(table->rows[i], kMemNetworkTransport);
                table->rows.erase(table->rows.begin() + i);
                break;
            }
        return true;
    }
    uint8_t hasRowId = 0, count = 0;
    uint64_t rowId = 0;
    if (!stream.ReadBytes(&hasRowId, 1) || (hasRowId != 0 && !ReadBig(stream, rowId, 4)) || !stream.ReadBytes(&count, 1))
        return true;
    dynamic_array<DatabaseCell> cells(kMemNetworkTransport);
    for (uint8_t i = 0; i < count; ++i)
    {
        DatabaseCell cell;
        if (!ReadText(stream, cell.name, 2) || !ReadCell(stream, cell))
            return true;
        cells.push_back(cell);
    }
    Table& table = FindOrAddTable(tableName);
    Row* row = nullptr;
    for (Row* candidate : table.rows)
        if (hasRowId != 0 && candidate->id == rowId && candidate->owner == packet.systemAddress)
            row = candidate;
    if (row == nullptr)
    {
        row = FENRA_NEW(Row, kMemNetworkTransport)();
        row->id = m_NextRowId++;
        row->owner = packet.systemAddress;
        row->ownerGuid = packet.guid;
        table.rows.push_back(row);
        BitStream reply;
        const uint8_t replyId = kIdDatabaseRowId;
        reply.WriteBytes(&replyId, 1);
        WriteBig(reply, row->id, 4);
        peer.SendStream(reply, kHighPriority, kReliableOrdered, 0, packet.systemAddress, false);
    }
    row->cells = cells;
    return true;
}
