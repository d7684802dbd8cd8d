/*
 * Turns one movie into a run of BGRA frames and float sound chunks, one per call of Next. Create
 * opens a demuxer and the codecs, and Seek repositions them and resets the loop state kept in
 * Impl. Next first empties the codec named by draining, and only then reads a packet, sends it to
 * its codec and marks that codec for draining. At the end of the input the codecs are flushed one
 * after the other, the video first. They share a single decoded frame, so each picture or block of
 * sound is converted and released before the next is received.
 */
#include "Platform/MediaKit/MediaReader.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace media
{
namespace
{
std::string DecodeErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

// A timestamp counts units of its stream's time base: 45 in a base of 1/30 gives 1.5 s. A frame
// without a timestamp is put at 0.
double SecondsOf(int64_t timestamp, AVRational base)
{
    return timestamp == AV_NOPTS_VALUE ? 0.0 : double(timestamp) * av_q2d(base);
}

// Null both when FFmpeg has no decoder for the stream and when the decoder does not open:
// avcodec_free_context sets the pointer to null, so the last return covers the failure too. The
// caller owns the context.
AVCodecContext* OpenDecoder(const AVStream& stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (codec == nullptr)
        return nullptr;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (context == nullptr)
        return nullptr;
    if (avcodec_parameters_to_context(context, stream.codecpar) < 0 || avcodec_open2(context, codec, nullptr) < 0)
        avcodec_free_context(&context);
    return context;
}
} // namespace

struct Reader::Impl
{
    // An entry is kept even when its codec is null, so that the position in the list stays the
    // asset's track index.
    struct AudioDecoder
    {
        int track = 0;
        AVCodecContext* codec = nullptr;
        SwrContext* resampler = nullptr;
    };

    AVFormatContext* demuxer = nullptr;
    // Stays set when the video codec does not open: whether video decodes is told by videoCodec,
    // not by this index.
    int videoStream = -1;
    AVCodecContext* videoCodec = nullptr;
    SwsContext* scaler = nullptr;
    std::vector<AudioDecoder> audio;
    AVPacket* packet = nullptr;
    AVFrame* decoded = nullptr;
    // The scaler's output, in BGRA rows of its own stride.
    AVFrame* scaled = nullptr;
    // Frames earlier than this are decoded but not handed out (after a seek).
    double startTime = 0.0;
    // The codec that may still have a frame for the caller: -1 none, else its stream.
    int draining = -1;
    // Set when the demuxer reports its end; no packet is read after that until a seek clears it.
    bool endOfInput = false;

    ~Impl()
    {
        // FFmpeg's free functions accept null, so codecs, resamplers and frames that Create did
        // not get to need no test here.
        for (AudioDecoder& decoder : audio)
        {
            swr_free(&decoder.resampler);
            avcodec_free_context(&decoder.codec);
        }
        sws_freeContext(scaler);
        avcodec_free_context(&videoCodec);
        av_frame_free(&scaled);
        av_frame_free(&decoded);
        av_packet_free(&packet);
        Asset::CloseDemuxer(demuxer);
    }

    // Relies on audio and audioStreams being filled in step, entry for entry. Null means that the
    // stream is no audio track of the asset.
    AudioDecoder* AudioFor(int stream)
    {
        for (size_t i = 0; i < audio.size(); ++i)
            if (audioStreams[i] == stream)
                return &audio[i];
        return nullptr;
    }

    // The scaler writes its rows in whole blocks of pixels, past the true width: it writes into a frame of
    // its own alignment and padding, from which the rows of the true width are copied out.
    bool ConvertVideo(VideoFrame& frame)
    {
        const int width = decoded->width, height = decoded->height;
        if (width <= 0 || height <= 0)
            return false;
        // The same context comes back while size and pixel format stay the same; a change within
        // the stream gets a new one and frees the old.
        scaler = sws_getCachedContext(scaler, width, height, AVPixelFormat(decoded->format), width, height,
                                      AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
        if (scaler == nullptr)
            return false;
        if (scaled->data[0] == nullptr || scaled->width != width || scaled->height != height)
        {
            // Unreferencing clears the format and size fields, so they are set after it:
            // av_frame_get_buffer reads them to size the buffer.
            av_frame_unref(scaled);
            scaled->format = AV_PIX_FMT_BGRA;
            scaled->width = width;
            scaled->height = height;
            if (av_frame_get_buffer(scaled, 0) < 0)
                return false;
        }
        if (sws_scale(scaler, decoded->data, decoded->linesize, 0, height, scaled->data, scaled->linesize) != height)
            return false;
        frame.width = width;
        frame.height = height;
        // A width of 318 gives rows of 1272 bytes, while the scaler's stride may be longer;
        // copying row by row leaves the padding behind.
        const size_t row = size_t(width) * 4;
        frame.bgra.resize(row * size_t(height));
        const size_t stride = size_t(scaled->linesize[0]);
        for (int y = 0; y < height; ++y)
            std::memcpy(frame.bgra.data() + row * size_t(y), scaled->data[0] + stride * size_t(y), row);
        return true;
    }

    bool ConvertAudio(AudioDecoder& decoder, AudioChunk& chunk)
    {
        const int channels = decoded->ch_layout.nb_channels;
        // Built from the first decoded frame, which tells the real sample format. Rate and channel
        // layout are the same on both sides: only the format changes, to interleaved floats.
        if (decoder.resampler == nullptr)
        {
            if (swr_alloc_set_opts2(&decoder.resampler, &decoded->ch_layout, AV_SAMPLE_FMT_FLT, decoded->sample_rate,
                                    &decoded->ch_layout, AVSampleFormat(decoded->format), decoded->sample_rate, 0,
                                    nullptr) < 0 ||
                swr_init(decoder.resampler) < 0)
                return false;
        }
        chunk.track = decoder.track;
        chunk.channels = uint16_t(channels);
        // 1024 frames of 2 channels need room for 2048 floats.
        chunk.samples.resize(size_t(decoded->nb_samples) * size_t(channels));
        uint8_t* out[1] = {reinterpret_cast<uint8_t*>(chunk.samples.data())};
        const int converted = swr_convert(decoder.resampler, out, decoded->nb_samples,
                                          const_cast<const uint8_t**>(decoded->extended_data), decoded->nb_samples);
        if (converted < 0)
            return false;
        chunk.frames = uint32_t(converted);
        // Keeps the size of samples equal to frames × channels when fewer frames came out than
        // went in.
        chunk.samples.resize(size_t(converted) * size_t(channels));
        return true;
    }

    // Each audio decoder's stream.
    std::vector<int> audioStreams;
    // At the end of the input, the codecs still to be flushed.
    std::vector<int> drainOrder;

    AVCodecContext* CodecFor(int stream)
    {
        if (stream == videoStream)
            return videoCodec;
        AudioDecoder* decoder = AudioFor(stream);
        return decoder != nullptr ? decoder->codec : nullptr;
    }

    // Starts flushing the next codec; false when none is left.
    bool DrainNextCodec()
    {
        if (drainOrder.empty())
            return false;
        draining = drainOrder.front();
        drainOrder.erase(drainOrder.begin());
        // A null packet puts the codec into draining: it gives the frames it still holds and then
        // AVERROR_EOF.
        avcodec_send_packet(CodecFor(draining), nullptr);
        return true;
    }

    // Sound that ends before the start time is dropped.
    bool BeforeStart(int stream, double time) const
    {
        if (stream == videoStream)
            return false;
        // With a start of 1.5 s, 1024 samples at 44100 Hz last 0.0232 s: a chunk at 1.47 ends at
        // 1.4932 and is dropped, one at 1.48 ends at 1.5032 and is kept whole. The small margin
        // keeps a chunk that ends right at the start despite rounding.
        const double end = decoded->sample_rate > 0 ? time + double(decoded->nb_samples) / decoded->sample_rate : time;
        return end + 1e-6 < startTime;
    }
};

std::unique_ptr<Reader> Reader::Create(const Asset& asset, std::string& error)
{
    auto impl = std::make_unique<Impl>();
    impl->demuxer = asset.OpenDemuxer(error);
    if (impl->demuxer == nullptr)
        return nullptr;
    if (!asset.VideoTracks().empty())
    {
        impl->videoStream = asset.VideoTracks()[0].streamIndex;
        impl->videoCodec = OpenDecoder(*impl->demuxer->streams[impl->videoStream]);
    }
    for (size_t i = 0; i < asset.AudioTracks().size(); ++i)
    {
        const int stream = asset.AudioTracks()[i].streamIndex;
        impl->audio.push_back({int(i), OpenDecoder(*impl->demuxer->streams[stream]), nullptr});
        impl->audioStreams.push_back(stream);
    }
    // One working codec is enough: a movie whose video cannot be decoded still gives its sound,
    // and the other way round.
    bool anyDecoder = impl->videoCodec != nullptr;
    for (const Impl::AudioDecoder& decoder : impl->audio)
        anyDecoder = anyDecoder || decoder.codec != nullptr;
    impl->packet = av_packet_alloc();
    impl->decoded = av_frame_alloc();
    impl->scaled = av_frame_alloc();
    if (!anyDecoder || impl->packet == nullptr || impl->decoded == nullptr || impl->scaled == nullptr)
    {
        error = anyDecoder ? "out of memory" : "no track of the movie can be decoded";
        return nullptr;
    }
    // The demuxer skips the packets of streams nobody asks for. A track whose codec did not open
    // is not discarded here; Next drops its packets.
    for (unsigned i = 0; i < impl->demuxer->nb_streams; ++i)
        if (int(i) != impl->videoStream && impl->AudioFor(int(i)) == nullptr)
            impl->demuxer->streams[i]->discard = AVDISCARD_ALL;
    return std::unique_ptr<Reader>(new Reader(std::move(impl)));
}

Reader::Reader(std::unique_ptr<Impl> impl) : m_Impl(std::move(impl)) {}
Reader::~Reader() = default;

bool Reader::DecodesVideo() const
{
    return m_Impl->videoCodec != nullptr;
}

bool Reader::Seek(double seconds)
{
    Impl& impl = *m_Impl;
    // Stream -1 makes FFmpeg take the target in AV_TIME_BASE units: 1.5 s is 1500000.
    const int64_t target = int64_t(seconds * AV_TIME_BASE);
    if (av_seek_frame(impl.demuxer, -1, target, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    // Drops frames from the old position, and also lets a codec that was flushed at the end take
    // packets again. Nothing is reset when the demuxer's seek fails.
    if (impl.videoCodec != nullptr)
        avcodec_flush_buffers(impl.videoCodec);
    for (Impl::AudioDecoder& decoder : impl.audio)
        if (decoder.codec != nullptr)
            avcodec_flush_buffers(decoder.codec);
    impl.startTime = seconds;
    impl.draining = -1;
    impl.endOfInput = false;
    return true;
}

bool Reader::Next(bool& isVideo, VideoFrame& frame, AudioChunk& chunk, std::string& error)
{
    Impl& impl = *m_Impl;
    // An empty error is how the caller tells the end of the movie from a failure, so an older text
    // must not stay.
    error.clear();
    for (;;)
    {
        // The frames the last packet (or the flush) left in its codec come first.
        if (impl.draining >= 0)
        {
            const int stream = impl.draining;
            const int received = avcodec_receive_frame(impl.CodecFor(stream), impl.decoded);
            if (received == 0)
            {
                const double time =
                    SecondsOf(impl.decoded->best_effort_timestamp, impl.demuxer->streams[stream]->time_base);
                if (impl.BeforeStart(stream, time))
                {
                    av_frame_unref(impl.decoded);
                    continue;
                }
                isVideo = stream == impl.videoStream;
                const bool converted = isVideo ? impl.ConvertVideo(frame) : impl.ConvertAudio(*impl.AudioFor(stream), chunk);
                // Released before the result is looked at, so a failed conversion leaves nothing
                // in the shared frame.
                av_frame_unref(impl.decoded);
                if (!converted)
                {
                    error = "a decoded frame cannot be converted";
                    return false;
                }
                (isVideo ? frame.time : chunk.time) = time;
                // draining stays set: the next call asks the same codec again, as one packet may
                // give several frames.
                return true;
            }
            // EAGAIN means the codec wants another packet, AVERROR_EOF that its flush is finished;
            // both just end this codec's turn.
            if (received != AVERROR(EAGAIN) && received != AVERROR_EOF)
            {
                error = DecodeErrorText(received);
                return false;
            }
            impl.draining = -1;
            if (impl.endOfInput)
            {
                if (!impl.DrainNextCodec())
                    return false;
                continue;
            }
        }
        // Reached on calls after the last codec is drained: they keep returning false with an
        // empty error.
        if (impl.endOfInput)
            return false;
        const int read = av_read_frame(impl.demuxer, impl.packet);
        if (read == AVERROR_EOF)
        {
            impl.endOfInput = true;
            impl.drainOrder.clear();
            if (impl.videoCodec != nullptr)
                impl.drainOrder.push_back(impl.videoStream);
            for (size_t i = 0; i < impl.audio.size(); ++i)
                if (impl.audio[i].codec != nullptr)
                    impl.drainOrder.push_back(impl.audioStreams[i]);
            if (!impl.DrainNextCodec())
                return false;
            continue;
        }
        if (read < 0)
        {
            error = DecodeErrorText(read);
            return false;
        }
        const int stream = impl.packet->stream_index;
        AVCodecContext* codec = impl.CodecFor(stream);
        if (codec == nullptr)
        {
            av_packet_unref(impl.packet);
            continue;
        }
        const int sent = avcodec_send_packet(codec, impl.packet);
        // The codec holds its own reference to the data, so the packet can be released and reused
        // at once.
        av_packet_unref(impl.packet);
        if (sent < 0 && sent != AVERROR(EAGAIN))
        {
            error = DecodeErrorText(sent);
            return false;
        }
        impl.draining = stream;
    }
}
} // namespace media
