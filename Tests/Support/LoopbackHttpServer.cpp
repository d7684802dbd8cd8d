#include "Tests/Support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
const char* ReasonPhrase(int status)
{
    switch (status)
    {
        case 200: return "OK";
        case 201: return "Created";
        case 204: return "No Content";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 303: return "See Other";
        case 307: return "Temporary Redirect";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

// send may take only part of the data: of 10 bytes it may accept 6, and the loop then offers the
// other 4. MSG_NOSIGNAL turns a peer that has closed into a failed send instead of a SIGPIPE that
// would end the process.
bool SendAll(int socket, const char* data, size_t length)
{
    while (length > 0)
    {
        const ssize_t sent = send(socket, data, length, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        length -= size_t(sent);
    }
    return true;
}

bool SendText(int socket, const std::string& text)
{
    return SendAll(socket, text.data(), text.size());
}

// Reads into buffer until it holds a "\r\n" at or after start; the line's end, or npos.
size_t ReadLine(int socket, std::string& buffer, size_t start)
{
    for (;;)
    {
        // The buffer may already hold the line from an earlier recv, so it is searched before
        // reading more. Bytes received beyond the line stay in the buffer for the next read.
        const size_t end = buffer.find("\r\n", start);
        if (end != std::string::npos)
            return end;
        char chunk[65536];
        const ssize_t got = recv(socket, chunk, sizeof(chunk), 0);
        if (got <= 0)
            return std::string::npos;
        buffer.append(chunk, size_t(got));
    }
}

bool ReadExactly(int socket, std::string& buffer, size_t start, size_t count)
{
    // Counts what earlier reads left in the buffer: with start 40 and count 10 it reads until
    // there are at least 50 bytes, and not at all if they are already there.
    while (buffer.size() < start + count)
    {
        char chunk[65536];
        const ssize_t got = recv(socket, chunk, sizeof(chunk), 0);
        if (got <= 0)
            return false;
        buffer.append(chunk, size_t(got));
    }
    return true;
}

bool ReadRequest(int socket, LoopbackHttpRequest& request)
{
    std::string buffer;
    size_t end = ReadLine(socket, buffer, 0);
    if (end == std::string::npos)
        return false;
    const std::string requestLine = buffer.substr(0, end);
    const size_t firstSpace = requestLine.find(' ');
    // Without a first space, npos + 1 wraps to 0 and this search finds nothing either, so the
    // check below covers both.
    const size_t secondSpace = requestLine.find(' ', firstSpace + 1);
    if (firstSpace == std::string::npos || secondSpace == std::string::npos)
        return false;
    request.method = requestLine.substr(0, firstSpace);
    // In "GET /a HTTP/1.1" the spaces are at 3 and 6, which gives the 2 characters from 4, "/a". A
    // query stays part of the path.
    request.path = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    size_t position = end + 2;
    for (;;)
    {
        end = ReadLine(socket, buffer, position);
        if (end == std::string::npos)
            return false;
        // A line that ends where it starts is the blank line after the headers.
        if (end == position)
            break;
        const std::string line = buffer.substr(position, end - position);
        const size_t colon = line.find(':');
        if (colon != std::string::npos)
        {
            const size_t value = line.find_first_not_of(' ', colon + 1);
            request.headers.emplace_back(line.substr(0, colon), value == std::string::npos ? "" : line.substr(value));
        }
        position = end + 2;
    }
    position += 2;
    // Chunked encoding is tested first, so a Content-Length sent along with it is ignored.
    if (strcasecmp(request.Header("Transfer-Encoding").c_str(), "chunked") == 0)
    {
        request.chunkedBody = true;
        for (;;)
        {
            end = ReadLine(socket, buffer, position);
            if (end == std::string::npos)
                return false;
            // The size is hexadecimal ("1a" is 26), and strtoul stops at the first other
            // character, such as the ";" of a chunk extension.
            const size_t size = std::strtoul(buffer.substr(position, end - position).c_str(), nullptr, 16);
            position = end + 2;
            // The 2 extra bytes are the line break after the chunk's data. They are read and
            // skipped but not added to the body; the last chunk, of size 0, has them too.
            if (!ReadExactly(socket, buffer, position, size + 2))
                return false;
            request.body.append(buffer, position, size);
            position += size + 2;
            if (size == 0)
                return true;
        }
    }
    const size_t length = std::strtoul(request.Header("Content-Length").c_str(), nullptr, 10);
    if (!ReadExactly(socket, buffer, position, length))
        return false;
    request.body = buffer.substr(position, length);
    return true;
}
}

std::string LoopbackHttpRequest::Header(const std::string& name) const
{
    // Names compare without regard to case, and the first of several equal headers wins.
    for (const auto& [key, value] : headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    return "";
}

LoopbackHttpServer::LoopbackHttpServer() = default;

LoopbackHttpServer::~LoopbackHttpServer()
{
    Stop();
}

bool LoopbackHttpServer::Start()
{
    m_Listener = socket(AF_INET, SOCK_STREAM, 0);
    if (m_Listener < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, which getsockname reads back after the bind for Url
    // to use.
    address.sin_port = 0;
    socklen_t size = sizeof(address);
    if (bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(m_Listener, 64) != 0 ||
        getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    {
        close(m_Listener);
        m_Listener = -1;
        return false;
    }
    m_Port = ntohs(address.sin_port);
    m_AcceptThread = std::thread(&LoopbackHttpServer::Accept, this);
    return true;
}

void LoopbackHttpServer::Stop()
{
    if (m_Listener < 0)
        return;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
        // Makes a recv or send blocked in a connection thread return, so that the thread can
        // finish. The sockets are closed by their own threads.
        for (int socket : m_OpenSockets)
            shutdown(socket, SHUT_RDWR);
    }
    m_StallChanged.notify_all();
    shutdown(m_Listener, SHUT_RDWR);
    // Joined before the connections are taken, because this thread is the one that adds to them.
    m_AcceptThread.join();
    close(m_Listener);
    m_Listener = -1;
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Swapped out so that the joins run without the mutex, which each connection thread needs
        // to remove its socket before it ends.
        connections.swap(m_Connections);
    }
    for (std::thread& connection : connections)
        connection.join();
}

void LoopbackHttpServer::Route(const std::string& path, Handler handler)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Routes[path] = std::move(handler);
}

void LoopbackHttpServer::ReleaseStalls()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // The flag stays set, so a stall reached after this call does not wait either.
        m_StallsReleased = true;
    }
    m_StallChanged.notify_all();
}

std::string LoopbackHttpServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_Port) + path;
}

std::vector<LoopbackHttpRequest> LoopbackHttpServer::Requests()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests;
}

void LoopbackHttpServer::Accept()
{
    for (;;)
    {
        const int connection = accept(m_Listener, nullptr, nullptr);
        if (connection < 0)
            return;
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Checked under the mutex that Stop holds while it shuts the sockets down: a connection
        // accepted too late for that would otherwise be served with nothing to wake it.
        if (m_Stopping)
        {
            close(connection);
            return;
        }
        m_OpenSockets.push_back(connection);
        m_Connections.emplace_back(&LoopbackHttpServer::Serve, this, connection);
    }
}

bool LoopbackHttpServer::WaitWhileStalled()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // The condition is tested before sleeping, so a release or stop that came first is not missed.
    // Stopping wins over a release and gives false, which ends the answer.
    m_StallChanged.wait(lock, [this] { return m_Stopping || m_StallsReleased; });
    return !m_Stopping;
}

void LoopbackHttpServer::Serve(int socket)
{
    LoopbackHttpRequest request;
    if (ReadRequest(socket, request))
    {
        Handler handler;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            // Recorded before the handler runs, and also for paths that have no route.
            m_Requests.push_back(request);
            // Routes match without the query: "/a?x=1" finds "/a".
            const std::string path = request.path.substr(0, request.path.find('?'));
            const auto route = m_Routes.find(path);
            if (route != m_Routes.end())
                handler = route->second;
        }
        LoopbackHttpResponse response;
        // Runs on the connection's thread from a copy of the handler and without the mutex, so a
        // slow handler does not hold up other connections, and it may call Route or Requests
        // itself.
        if (handler)
            response = handler(request);
        else
        {
            response.status = 404;
            response.body = "no such path";
        }
        bool going = !response.closeWithoutAnswer && (!response.stallBeforeHeaders || WaitWhileStalled());
        if (going)
        {
            std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + ReasonPhrase(response.status) + "\r\n";
            for (const auto& [name, value] : response.headers)
                head += name + ": " + value + "\r\n";
            if (response.chunkSize != 0)
                head += "Transfer-Encoding: chunked\r\n";
            else
                head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
            head += "Connection: close\r\n\r\n";
            going = SendText(socket, head);
        }
        // The answer to HEAD has the same headers, including the body's length, but no body.
        const bool sendsBody = request.method != "HEAD";
        size_t sent = 0;
        while (going && sendsBody && sent < response.body.size())
        {
            size_t piece = response.chunkSize != 0 ? response.chunkSize : response.body.size() - sent;
            // Cuts the piece so that sent lands exactly on the stall point. With a body of 10,
            // chunks of 4 and a stall after 6, the pieces are 4 and 2, then the wait, then 4. A
            // stall at or past the body's end is not reached.
            if (response.stallAfterBytes >= 0 && sent < size_t(response.stallAfterBytes))
                piece = std::min(piece, size_t(response.stallAfterBytes) - sent);
            piece = std::min(piece, response.body.size() - sent);
            if (response.stallAfterBytes >= 0 && sent == size_t(response.stallAfterBytes) && !WaitWhileStalled())
                break;
            if (response.chunkSize != 0)
            {
                char size[32];
                std::snprintf(size, sizeof(size), "%zx\r\n", piece);
                going = SendText(socket, size) && SendAll(socket, response.body.data() + sent, piece) &&
                        SendText(socket, "\r\n");
            }
            else
                going = SendAll(socket, response.body.data() + sent, piece);
            sent += piece;
        }
        // The chunk of size 0 ends the body; an empty chunked body consists of it alone.
        if (going && sendsBody && response.chunkSize != 0)
            SendText(socket, "0\r\n\r\n");
    }
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Removed and closed under one lock: once closed, the number may be given to a new connection,
    // and Stop must not find the old entry.
    m_OpenSockets.erase(std::find(m_OpenSockets.begin(), m_OpenSockets.end(), socket));
    close(socket);
}
