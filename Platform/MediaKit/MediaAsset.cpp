/*
 * Reads a movie's track properties through a short-lived FFmpeg demuxer, then closes it and keeps
 * only the values and the means to open the movie again. Each OpenDemuxer call builds a separate
 * context with its own read position, so several readers can work over one asset. Such a context
 * must go back through CloseDemuxer, which also frees the custom reader that FFmpeg leaves to its
 * owner. Both ways of opening end in ReadTracks, and an asset whose tracks fail its checks is
 * never returned.
 */
#include "Platform/MediaKit/MediaAsset.h"

#include <algorithm>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
}

namespace media
{
namespace
{
constexpr int kSourceBufferSize = 64 * 1024;

// The read position of one demuxer over a byte source.
struct SourceCursor
{
    // Shared, so the source outlives the asset while a demuxer still reads from it.
    std::shared_ptr<ByteSource> source;
    uint64_t position = 0;
};

// FFmpeg's read callback. A short read is fine, but the end must be AVERROR_EOF and not 0: with
// 100 bytes left, a request for 65536 returns 100 and the next one the end.
int ReadFromSource(void* opaque, uint8_t* buffer, int size)
{
    auto* cursor = static_cast<SourceCursor*>(opaque);
    const uint64_t got = cursor->source->ReadAt(cursor->position, uint64_t(size), buffer);
    if (got == 0)
        return AVERROR_EOF;
    cursor->position += got;
    return int(got);
}

// FFmpeg's seek callback. AVSEEK_FORCE is a flag mixed into whence, so it is masked off before the
// switch, and AVSEEK_SIZE asks for the size without moving. In a source of 1000 bytes, SEEK_END
// with -100 gives 900. A target past the end is accepted; the next read there reports the end.
int64_t SeekInSource(void* opaque, int64_t offset, int whence)
{
    auto* cursor = static_cast<SourceCursor*>(opaque);
    const int64_t size = int64_t(cursor->source->Size());
    int64_t target = offset;
    switch (whence & ~AVSEEK_FORCE)
    {
        case AVSEEK_SIZE: return size;
        case SEEK_SET: break;
        case SEEK_CUR: target = int64_t(cursor->position) + offset; break;
        case SEEK_END: target = size + offset; break;
        default: return AVERROR(EINVAL);
    }
    if (target < 0)
        return AVERROR(EINVAL);
    cursor->position = uint64_t(target);
    return target;
}

std::string ErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

uint32_t SubtypeOf(const AVCodecParameters& codec)
{
    // Raw video is told apart by its pixel format; a raw format other than these two falls through
    // to the container's tag.
    if (codec.codec_id == AV_CODEC_ID_RAWVIDEO)
    {
        if (codec.format == AV_PIX_FMT_BGRA)
            return kSubtype32BGRA;
        if (codec.format == AV_PIX_FMT_ARGB)
            return kSubtype32ARGB;
    }
    if (codec.codec_id == AV_CODEC_ID_PRORES && codec.codec_tag == MKTAG('a', 'p', '4', 'h'))
        return kSubtypeProRes4444;
    // The container's tag, in the player's byte order.
    const uint32_t tag = codec.codec_tag;
    // FFmpeg keeps a tag's first character in the lowest byte and FourCC in the highest, so the
    // bytes are reversed: 'avc1' goes from 0x31637661 to 0x61766331. A missing tag stays 0.
    return (tag & 0xFF) << 24 | ((tag >> 8) & 0xFF) << 16 | ((tag >> 16) & 0xFF) << 8 | (tag >> 24);
}

int32_t DepthOf(const AVCodecParameters& codec)
{
    // Null for an unknown pixel format. The result tells only whether there is alpha (32) or not
    // (24), whatever the real bits per pixel.
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(AVPixelFormat(codec.format));
    if (format == nullptr)
        return 24;
    return (format->flags & AV_PIX_FMT_FLAG_ALPHA) != 0 ? 32 : 24;
}
} // namespace

std::unique_ptr<Asset> Asset::OpenURL(const std::string& url, std::string& error)
{
    std::unique_ptr<Asset> asset(new Asset());
    asset->m_Name = url;
    asset->m_URL = url;
    if (!asset->ReadTracks(error))
        return nullptr;
    return asset;
}

std::unique_ptr<Asset> Asset::OpenSource(std::shared_ptr<ByteSource> source, const std::string& name,
                                         std::string& error)
{
    if (source == nullptr)
    {
        error = "no byte source";
        return nullptr;
    }
    std::unique_ptr<Asset> asset(new Asset());
    asset->m_Name = name;
    asset->m_Source = std::move(source);
    if (!asset->ReadTracks(error))
        return nullptr;
    return asset;
}

Asset::~Asset() = default;

AVFormatContext* Asset::OpenDemuxer(std::string& error) const
{
    // Failures come back as values with their reasons; FFmpeg's own log stays quiet.
    static std::once_flag s_QuietLog;
    // The level is global to the process, so it also quiets other users of FFmpeg's log.
    std::call_once(s_QuietLog, [] { av_log_set_level(AV_LOG_QUIET); });
    AVFormatContext* context = avformat_alloc_context();
    if (context == nullptr)
    {
        error = "out of memory";
        return nullptr;
    }
    AVIOContext* io = nullptr;
    if (m_Source != nullptr)
    {
        // The buffer must come from av_malloc because FFmpeg may replace it while probing. For the
        // same reason the cleanup frees io->buffer and never this pointer.
        auto* buffer = static_cast<uint8_t*>(av_malloc(kSourceBufferSize));
        auto* cursor = new SourceCursor{m_Source, 0};
        io = buffer != nullptr ? avio_alloc_context(buffer, kSourceBufferSize, 0, cursor, &ReadFromSource,
                                                                 nullptr, &SeekInSource)
                                            : nullptr;
        // Either allocation may have failed; av_free accepts null, and the context does not refer
        // to the cursor yet.
        if (io == nullptr)
        {
            av_free(buffer);
            delete cursor;
            avformat_free_context(context);
            error = "out of memory";
            return nullptr;
        }
        context->pb = io;
        // Tells FFmpeg to leave pb alone on closing, and tells CloseDemuxer that pb is its to
        // free.
        context->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    // A byte source has no address, so its format is found from the content alone.
    const int opened = avformat_open_input(&context, m_Source != nullptr ? nullptr : m_URL.c_str(), nullptr, nullptr);
    if (opened < 0)
    {
        // A failed open frees the context but not a custom reader.
        if (io != nullptr)
        {
            delete static_cast<SourceCursor*>(io->opaque);
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        error = ErrorText(opened);
        return nullptr;
    }
    // Reads some packets to fill in what the container's header leaves out. The context is fully
    // open by now, so a failure goes through CloseDemuxer.
    const int found = avformat_find_stream_info(context, nullptr);
    if (found < 0)
    {
        error = ErrorText(found);
        CloseDemuxer(context);
        return nullptr;
    }
    return context;
}

void Asset::CloseDemuxer(AVFormatContext* context)
{
    if (context == nullptr)
        return;
    // Fetched before the close, which frees the context and sets the pointer to null.
    AVIOContext* io = (context->flags & AVFMT_FLAG_CUSTOM_IO) != 0 ? context->pb : nullptr;
    avformat_close_input(&context);
    if (io != nullptr)
    {
        // The cursor is reached through io->opaque, so it has to go before io does.
        delete static_cast<SourceCursor*>(io->opaque);
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
}

bool Asset::ReadTracks(std::string& error)
{
    AVFormatContext* context = OpenDemuxer(error);
    if (context == nullptr)
        return false;
    // FFmpeg counts this length in microseconds: 3500000 becomes 3.5 s. An unknown length leaves
    // m_Duration at 0.
    if (context->duration != AV_NOPTS_VALUE && context->duration > 0)
        m_Duration = double(context->duration) / AV_TIME_BASE;
    for (unsigned i = 0; i < context->nb_streams; ++i)
    {
        const AVStream* stream = context->streams[i];
        const AVCodecParameters& codec = *stream->codecpar;
        const bool decodable = avcodec_find_decoder(codec.codec_id) != nullptr;
        m_Playable = m_Playable || decodable;
        // An attached picture is cover art stored as a video stream, not a track to play.
        if (codec.codec_type == AVMEDIA_TYPE_VIDEO && (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0)
        {
            // A time scale too coarse to tell its frames apart (a stored 0 reads as 1) plays only some of them.
            if (stream->nb_frames > 1 && stream->duration != AV_NOPTS_VALUE && stream->duration + 1 < stream->nb_frames)
            {
                // 120 frames over 4 ticks end up here, as 5 < 120; over 119 ticks they pass, the
                // added 1 allowing for a length one tick short.
                error = "its video track's time scale of " + std::to_string(stream->time_base.den) +
                        " cannot time its " + std::to_string(stream->nb_frames) + " frames";
                CloseDemuxer(context);
                return false;
            }
            VideoTrack track;
            track.streamIndex = int(i);
            track.width = codec.width;
            track.height = codec.height;
            track.hasFormatDescription = decodable;
            // Ticks per second: a time base of 1/600 gives 600.
            track.timeScale = stream->time_base.num != 0 ? int32_t(stream->time_base.den / stream->time_base.num) : 0;
            // The track's own length is in its time base, so 2100 ticks of 1/600 make 3.5 s.
            // Without one, the movie's length stands in, which must therefore be read before this
            // loop.
            if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
                track.duration = double(stream->duration) * av_q2d(stream->time_base);
            else
                track.duration = m_Duration;
            // The stream's base rate; the average over its frames falls short of it by the last frame's length.
            const AVRational rate = stream->r_frame_rate.num != 0 ? stream->r_frame_rate : stream->avg_frame_rate;
            track.nominalFrameRate = rate.den != 0 ? av_q2d(rate) : 0.0;
            track.estimatedDataRate = double(codec.bit_rate);
            track.mediaSubtype = SubtypeOf(codec);
            track.depth = DepthOf(codec);
            m_VideoTracks.push_back(track);
        }
        else if (codec.codec_type == AVMEDIA_TYPE_AUDIO)
        {
            AudioTrack track;
            track.streamIndex = int(i);
            track.channels = uint16_t(codec.ch_layout.nb_channels);
            track.sampleRate = uint32_t(codec.sample_rate);
            // "und" is the ISO 639 code for an undetermined language, so it is treated like a
            // missing entry.
            if (const AVDictionaryEntry* language = av_dict_get(stream->metadata, "language", nullptr, 0))
                if (std::strcmp(language->value, "und") != 0)
                    track.languageCode = language->value;
            m_AudioTracks.push_back(track);
        }
    }
    CloseDemuxer(context);
    // The check uses only the copied values, so the demuxer can be closed first.
    return CheckPlayable(error);
}

bool Asset::CheckPlayable(std::string& error) const
{
    // A frame of the largest movie, in BGRA, takes 128 MB.
    constexpr int64_t kMostSide = 8192;
    // 8192 x 4096 is exactly this limit and passes, while 8192 x 8192 keeps to the side limit and
    // is still refused. The 64-bit type keeps the product from overflowing.
    constexpr int64_t kMostPixels = int64_t(1) << 25;
    // Stays 0 without video tracks, which skips the length check after the loop.
    double longestTrack = 0.0;
    for (const VideoTrack& track : m_VideoTracks)
    {
        const int64_t width = track.width, height = track.height;
        if (width > kMostSide || height > kMostSide || width * height > kMostPixels)
        {
            error = "its video of " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels is larger than a movie may be (8192 a side, 33554432 pixels)";
            return false;
        }
        longestTrack = std::max(longestTrack, track.duration);
    }
    // A movie much longer than its tracks has a broken time scale of its own.
    if (longestTrack > 0.0 && m_Duration > 2.0 * longestTrack + 1.0)
    {
        // A longest track of 10 s allows a movie of up to 21 s. The extra second keeps very short
        // movies from failing over small differences.
        error = "its length of " + std::to_string(m_Duration) + " s disagrees with its tracks' " +
                std::to_string(longestTrack) + " s";
        return false;
    }
    return true;
}
} // namespace media
