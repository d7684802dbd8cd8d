#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for the web request tests and
// benchmarks: one thread per connection, one request per connection, each
// answered by the handler of its path. Answers may be chunked, stall (until
// released or the server stops), or close without a word.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct LoopbackHttpRequest
{
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool chunkedBody = false;

    // The first header of that name (ASCII case ignored), or "".
    std::string Header(const std::string& name) const;
};

struct LoopbackHttpResponse
{
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Sent with "Transfer-Encoding: chunked" in pieces of this size (0: with "Content-Length").
    size_t chunkSize = 0;
    // Bytes of the body sent before the answer stalls (its length still announced in full);
    // -1: no stall. 0 with stallBeforeHeaders: nothing at all is sent.
    int64_t stallAfterBytes = -1;
    bool stallBeforeHeaders = false;
    // Closes the connection without an answer.
    bool closeWithoutAnswer = false;
};

class LoopbackHttpServer
{
public:
    using Handler = std::function<LoopbackHttpResponse(const LoopbackHttpRequest&)>;

    LoopbackHttpServer();
    // Stops.
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Listens on a free port of 127.0.0.1; false when no socket could be opened.
    bool Start();
    // Ends every stall, closes the socket and waits for the connection threads.
    void Stop();

    // The handler of a path (without the query); unknown paths answer 404 "no such path".
    void Route(const std::string& path, Handler handler);
    // Lets the stalled answers go on.
    void ReleaseStalls();

    uint16_t Port() const { return m_Port; }
    // "http://127.0.0.1:<port><path>"
    std::string Url(const std::string& path) const;
    // The requests received so far, in order.
    std::vector<LoopbackHttpRequest> Requests();

private:
    void Accept();
    void Serve(int socket);
    bool WaitWhileStalled();

    int m_Listener = -1;
    uint16_t m_Port = 0;
    std::thread m_AcceptThread;
    std::mutex m_Mutex;
    std::condition_variable m_StallChanged;
    bool m_Stopping = false;
    bool m_StallsReleased = false;
    std::map<std::string, Handler> m_Routes;
    std::vector<LoopbackHttpRequest> m_Requests;
    std::vector<std::thread> m_Connections;
    std::vector<int> m_OpenSockets;
};
