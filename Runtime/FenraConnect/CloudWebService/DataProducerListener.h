#pragma once

// What the session data producer tells its listener, the data dispatcher:
// a container got its folder, and a container was closed.

namespace FenraEngine::CloudWebService
{
class SessionContainer;

class IDataProducerListener
{
public:
    virtual void OnContainerStarted(SessionContainer& container) = 0;
    virtual void OnContainerReady(SessionContainer& container) = 0;
    virtual ~IDataProducerListener() = default;
};
}
