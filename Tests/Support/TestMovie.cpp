#include "Tests/Support/TestMovie.h"

#include <cmath>
#include <cstdio>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

TestMovieColour TestMovieFrameColour(int frame, bool rightHalf)
{
    if (!rightHalf)
        return {uint8_t((frame * 4) & 255), uint8_t(255 - ((frame * 4) & 255)), 64};
    return {200, uint8_t((frame * 8) & 255), uint8_t(255 - ((frame * 2) & 255))};
}

namespace
{
// One encoder and its stream, and the packets it hands the muxer.
struct EncodedStream
{
    AVStream* stream = nullptr;
    AVCodecContext* codec = nullptr;

    bool Open(AVFormatContext* container, AVCodecID id)
    {
        const AVCodec* encoder = avcodec_find_encoder(id);
        stream = encoder != nullptr ? avformat_new_stream(container, nullptr) : nullptr;
        codec = stream != nullptr ? avcodec_alloc_context3(encoder) : nullptr;
        return codec != nullptr;
    }

    bool Start(AVFormatContext* container)
    {
        if ((container->oformat->flags & AVFMT_GLOBALHEADER) != 0)
            codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        return avcodec_open2(codec, codec->codec, nullptr) >= 0 &&
               avcodec_parameters_from_context(stream->codecpar, codec) >= 0;
    }

    // Sends the frame (null flushes) and writes what comes out.
    bool Write(AVFormatContext* container, const AVFrame* frame)
    {
        if (avcodec_send_frame(codec, frame) < 0)
            return false;
        AVPacket* packet = av_packet_alloc();
        bool written = packet != nullptr;
        while (written)
        {
            const int received = avcodec_receive_packet(codec, packet);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                break;
            if (received < 0)
            {
                written = false;
                break;
            }
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            written = av_interleaved_write_frame(container, packet) >= 0;
        }
        av_packet_free(&packet);
        return written;
    }

    ~EncodedStream() { avcodec_free_context(&codec); }
};

void FillFrame(const TestMovieFormat& format, int index, std::vector<uint8_t>& rgb)
{
    rgb.resize(size_t(format.width) * size_t(format.height) * 3);
    const TestMovieColour left = TestMovieFrameColour(index, false);
    const TestMovieColour right = TestMovieFrameColour(index, true);
    for (int y = 0; y < format.height; ++y)
        for (int x = 0; x < format.width; ++x)
        {
            const TestMovieColour& colour = x < format.width / 2 ? left : right;
            uint8_t* pixel = &rgb[(size_t(y) * size_t(format.width) + size_t(x)) * 3];
            pixel[0] = colour.r;
            pixel[1] = colour.g;
            pixel[2] = colour.b;
        }
}

bool WriteMovie(AVFormatContext* container, const std::string& path, const TestMovieFormat& format)
{
    EncodedStream video;
    if (!video.Open(container, AV_CODEC_ID_MPEG4))
        return false;
    video.codec->width = format.width;
    video.codec->height = format.height;
    video.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    video.codec->time_base = AVRational{1, format.framesPerSecond};
    video.codec->framerate = AVRational{format.framesPerSecond, 1};
    video.codec->gop_size = 10;
    video.codec->flags |= AV_CODEC_FLAG_QSCALE;
    video.codec->global_quality = FF_QP2LAMBDA * 1;
    video.stream->time_base = video.codec->time_base;
    if (!video.Start(container))
        return false;
    EncodedStream audio;
    if (format.sampleRate > 0)
    {
        if (!audio.Open(container, AV_CODEC_ID_PCM_S16LE))
            return false;
        audio.codec->sample_fmt = AV_SAMPLE_FMT_S16;
        audio.codec->sample_rate = format.sampleRate;
        av_channel_layout_default(&audio.codec->ch_layout, 2);
        audio.codec->time_base = AVRational{1, format.sampleRate};
        audio.stream->time_base = audio.codec->time_base;
        if (!audio.Start(container))
            return false;
    }
    if (avio_open(&container->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
        return false;
    if (avformat_write_header(container, nullptr) < 0)
        return false;

    AVFrame* picture = av_frame_alloc();
    AVFrame* sound = av_frame_alloc();
    SwsContext* converter = sws_getContext(format.width, format.height, AV_PIX_FMT_RGB24, format.width, format.height,
                                           AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
    bool written = picture != nullptr && sound != nullptr && converter != nullptr;
    if (written)
    {
        picture->format = AV_PIX_FMT_YUV420P;
        picture->width = format.width;
        picture->height = format.height;
        written = av_frame_get_buffer(picture, 0) >= 0;
    }
    const int samplesPerFrame = format.sampleRate / format.framesPerSecond;
    int64_t sampleIndex = 0;
    std::vector<uint8_t> rgb;
    for (int index = 0; written && index < format.frameCount; ++index)
    {
        FillFrame(format, index, rgb);
        const uint8_t* source[1] = {rgb.data()};
        const int stride[1] = {format.width * 3};
        written = av_frame_make_writable(picture) >= 0;
        sws_scale(converter, source, stride, 0, format.height, picture->data, picture->linesize);
        picture->pts = index;
        written = written && video.Write(container, picture);
        if (!written || format.sampleRate <= 0)
            continue;
        av_frame_unref(sound);
        sound->format = AV_SAMPLE_FMT_S16;
        sound->sample_rate = format.sampleRate;
        sound->nb_samples = samplesPerFrame;
        av_channel_layout_default(&sound->ch_layout, 2);
        written = av_frame_get_buffer(sound, 0) >= 0;
        auto* samples = reinterpret_cast<int16_t*>(sound->data[0]);
        for (int i = 0; written && i < samplesPerFrame; ++i, ++sampleIndex)
        {
            const double phase = 2.0 * M_PI * kTestMovieToneHz * double(sampleIndex) / format.sampleRate;
            samples[2 * i] = int16_t(std::lround(std::sin(phase) * kTestMovieLeftAmplitude * 32767.0));
            samples[2 * i + 1] = int16_t(std::lround(std::sin(phase) * kTestMovieRightAmplitude * 32767.0));
        }
        sound->pts = sampleIndex - samplesPerFrame;
        written = written && audio.Write(container, sound);
    }
    written = written && video.Write(container, nullptr);
    if (format.sampleRate > 0)
        written = written && audio.Write(container, nullptr);
    written = av_write_trailer(container) >= 0 && written;
    sws_freeContext(converter);
    av_frame_free(&picture);
    av_frame_free(&sound);
    return written;
}
} // namespace

bool WriteTestMovie(const std::string& path, const TestMovieFormat& format)
{
    AVFormatContext* container = nullptr;
    if (avformat_alloc_output_context2(&container, nullptr, "mov", path.c_str()) < 0 || container == nullptr)
    {
        std::fprintf(stderr, "%s: no QuickTime muxer\n", path.c_str());
        return false;
    }
    const bool written = WriteMovie(container, path, format);
    if (container->pb != nullptr)
        avio_closep(&container->pb);
    avformat_free_context(container);
    if (!written)
        std::fprintf(stderr, "%s: the test movie cannot be written\n", path.c_str());
    return written;
}
