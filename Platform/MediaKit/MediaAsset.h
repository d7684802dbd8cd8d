#pragma once

// A movie opened for playback, over FFmpeg's demuxers: its video and audio
// tracks with the properties a player reads before it plays (presentation
// size, time scale, duration, nominal frame rate, data rate, alpha; channels,
// sample rate and language of each audio track). A movie comes from a local
// path, an http or https URL, or a byte source of the caller's own (a range
// of a larger file served through a custom scheme).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVFormatContext;

namespace media
{
// Bytes of a movie that is no file of its own; reads may come from any thread, one at a time.
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    virtual uint64_t Size() = 0;
    // Bytes read into buffer from position on; 0 at or past the end.
    virtual uint64_t ReadAt(uint64_t position, uint64_t count, void* buffer) = 0;
};

// Four-character codes of the track formats the player cares about.
inline constexpr uint32_t FourCC(char a, char b, char c, char d)
{
    return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) | uint32_t(uint8_t(d));
}
inline constexpr uint32_t kSubtype32ARGB = 32;
inline constexpr uint32_t kSubtype32BGRA = FourCC('B', 'G', 'R', 'A');
inline constexpr uint32_t kSubtypeProRes4444 = FourCC('a', 'p', '4', 'h');

struct VideoTrack
{
    int streamIndex = -1;
    double width = 0.0;
    double height = 0.0;
    int32_t timeScale = 0;
    double duration = 0.0;
    double nominalFrameRate = 0.0;
    // Bits per second, 0 when the container does not say.
    double estimatedDataRate = 0.0;
    // The format's media subtype (a four-character code, or 32 for raw ARGB) and its bit depth.
    uint32_t mediaSubtype = 0;
    int32_t depth = 24;
    bool hasFormatDescription = false;
};

struct AudioTrack
{
    int streamIndex = -1;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    // ISO 639 code from the track's metadata, empty when it has none.
    std::string languageCode;
};

class Asset
{
public:
    // Null with the reason in error when the movie cannot be opened or read.
    static std::unique_ptr<Asset> OpenURL(const std::string& url, std::string& error);
    static std::unique_ptr<Asset> OpenSource(std::shared_ptr<ByteSource> source, const std::string& name,
                                             std::string& error);
    ~Asset();
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    const std::string& Name() const { return m_Name; }
    // Seconds; 0 when unknown.
    double Duration() const { return m_Duration; }
    // Some track has a decoder.
    bool Playable() const { return m_Playable; }
    const std::vector<VideoTrack>& VideoTracks() const { return m_VideoTracks; }
    const std::vector<AudioTrack>& AudioTracks() const { return m_AudioTracks; }

    // A second demuxer over the same movie, for a reader of its own; null with the reason in error.
    AVFormatContext* OpenDemuxer(std::string& error) const;
    static void CloseDemuxer(AVFormatContext* context);

private:
    Asset() = default;
    bool ReadTracks(std::string& error);
    // False with the reason for a movie that cannot be played: its frames too large, its length not its tracks'.
    bool CheckPlayable(std::string& error) const;

    std::string m_Name;
    std::string m_URL;
    std::shared_ptr<ByteSource> m_Source;
    double m_Duration = 0.0;
    bool m_Playable = false;
    std::vector<VideoTrack> m_VideoTracks;
    std::vector<AudioTrack> m_AudioTracks;
};
} // namespace media
