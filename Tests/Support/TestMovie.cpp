/*
 * Writes a movie whose picture and sound follow from the frame and sample numbers, and decodes a
 * movie with FFmpeg into BGRA frames. WriteTestMovie owns the container and lends it to
 * WriteMovie, which fills the frames, passes them through one EncodedStream per track and muxes
 * the packets. DecodeMovieWithFFmpeg goes the other way through a ReferenceDecoder. Both return
 * false and print a line to stderr on failure, and the two structs free their codecs in their
 * destructors, early returns included.
 */
#include "Tests/Support/TestMovie.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

// The colour depends on nothing but the frame number and the half, so a test can work out what to
// expect. Frame 10 gives (40, 215, 64) on the left and (200, 80, 235) on the right. The masks wrap
// the values: the left half repeats after 64 frames, the right half after 128.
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
    // Owned by the container, which frees it; the codec context belongs to this struct.
    AVStream* stream = nullptr;
    AVCodecContext* codec = nullptr;

    bool Open(AVFormatContext* container, AVCodecID id)
    {
        const AVCodec* encoder = avcodec_find_encoder(id);
        stream = encoder != nullptr ? avformat_new_stream(container, nullptr) : nullptr;
        codec = stream != nullptr ? avcodec_alloc_context3(encoder) : nullptr;
        return codec != nullptr;
    }

    // Call it after the codec's settings are made and before the container's header is written.
    // The global header flag must be set before the codec opens, and the parameters are copied
    // after, so that they include what opening filled in.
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
            // One frame may yield no packet or several: EAGAIN means the encoder wants more input,
            // EOF that a flush is complete, and both end the loop as success.
            const int received = avcodec_receive_packet(codec, packet);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                break;
            if (received < 0)
            {
                written = false;
                break;
            }
            // Writing the header may change the stream's time base, so the times are converted
            // from the codec's: time 3 in units of 1/25 becomes 1536 in units of 1/12800.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The muxer takes over the packet's data and leaves the packet blank, ready for the
            // next receive.
            written = av_interleaved_write_frame(container, packet) >= 0;
        }
        av_packet_free(&packet);
        return written;
    }

    // Does nothing for a null codec, as when Open failed or the movie has no sound.
    ~EncodedStream() { avcodec_free_context(&codec); }
};

// A colour in studio-range BT.601 Y'CbCr, as the decoders read 4:2:0 video.
struct YCbCr
{
    uint8_t y, cb, cr;
};

YCbCr ToYCbCr(TestMovieColour colour)
{
    const double r = colour.r, g = colour.g, b = colour.b;
    // Luma spans 16 to 235 and chroma centres on 128: white gives (235, 128, 128), and the left
    // half of frame 0, (0, 255, 64), gives (151, 82, 30).
    return {uint8_t(std::lround(16.0 + (65.481 * r + 128.553 * g + 24.966 * b) / 255.0)),
            uint8_t(std::lround(128.0 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255.0)),
            uint8_t(std::lround(128.0 + (112.0 * r - 93.786 * g - 18.214 * b) / 255.0))};
}

// Frame n's planes: each chroma sample takes the colour of the top-left pixel it covers, so that an odd
// last column keeps its half's colour.
void FillFrame(const TestMovieFormat& format, int index, AVFrame& picture)
{
    const YCbCr left = ToYCbCr(TestMovieFrameColour(index, false));
    const YCbCr right = ToYCbCr(TestMovieFrameColour(index, true));
    // With a width of 5 the left half is columns 0 and 1; the three chroma columns look at pixels
    // 0, 2 and 4 and so take left, right, right.
    auto colourAt = [&](int x) -> const YCbCr& { return x < format.width / 2 ? left : right; };
    for (int y = 0; y < format.height; ++y)
        for (int x = 0; x < format.width; ++x)
            picture.data[0][size_t(y) * size_t(picture.linesize[0]) + size_t(x)] = colourAt(x).y;
    for (int y = 0; y < (format.height + 1) / 2; ++y)
        for (int x = 0; x < (format.width + 1) / 2; ++x)
        {
            picture.data[1][size_t(y) * size_t(picture.linesize[1]) + size_t(x)] = colourAt(2 * x).cb;
            picture.data[2][size_t(y) * size_t(picture.linesize[2]) + size_t(x)] = colourAt(2 * x).cr;
        }
}

// The order matters: both streams are added and their codecs opened before the header, which
// describes them, and frames follow the header. The caller closes the file and frees the
// container, whichever return is taken.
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
    video.codec->gop_size = format.keyFrameInterval;
    video.codec->flags |= AV_CODEC_FLAG_QSCALE;
    // With the QSCALE flag this asks for a fixed quantiser of 1, a very fine one, which keeps the
    // decoded colours near those drawn.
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
    bool written = picture != nullptr && sound != nullptr;
    if (written)
    {
        picture->format = AV_PIX_FMT_YUV420P;
        picture->width = format.width;
        picture->height = format.height;
        written = av_frame_get_buffer(picture, 0) >= 0;
    }
    // The frame rate must not be zero, even for a movie without sound. A rate of 48000 at 25
    // frames a second gives 1920 samples a frame.
    const int samplesPerFrame = format.sampleRate / format.framesPerSecond;
    // Runs on across the frames, so the tone's phase continues without a jump where one sound
    // frame meets the next.
    int64_t sampleIndex = 0;
    for (int index = 0; written && index < format.frameCount; ++index)
    {
        // The encoder may still hold a reference to the last picture's buffer; this gives the
        // frame a buffer of its own before it is drawn over.
        written = av_frame_make_writable(picture) >= 0;
        if (written)
            FillFrame(format, index, *picture);
        picture->pts = index;
        written = written && video.Write(container, picture);
        if (!written || format.sampleRate <= 0)
            continue;
        // Drops the last buffer and resets the frame's fields, which is why the format, rate,
        // count and layout are set again each time.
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
        // The loop has already moved sampleIndex past this frame, so its start lies
        // samplesPerFrame back: 3840 - 1920 = 1920 for the second frame above.
        sound->pts = sampleIndex - samplesPerFrame;
        written = written && audio.Write(container, sound);
    }
    // The null frame drains packets the encoder still holds; they must be written before the
    // trailer.
    written = written && video.Write(container, nullptr);
    if (format.sampleRate > 0)
        written = written && audio.Write(container, nullptr);
    // The trailer call stands first in the condition so that it runs even after a failed write and
    // the muxer can release its state.
    written = av_write_trailer(container) >= 0 && written;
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
    // Freeing the container does not close its file, so that comes first; pb is still null when
    // WriteMovie failed before opening it.
    if (container->pb != nullptr)
        avio_closep(&container->pb);
    avformat_free_context(container);
    if (!written)
        std::fprintf(stderr, "%s: the test movie cannot be written\n", path.c_str());
    return written;
}

namespace
{
// The decoder's frames of one video stream, each converted to BGRA rows of the true width.
struct ReferenceDecoder
{
    AVFormatContext* demuxer = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* decoded = av_frame_alloc();
    AVFrame* converted = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();

    ~ReferenceDecoder()
    {
        av_packet_free(&packet);
        av_frame_free(&converted);
        av_frame_free(&decoded);
        sws_freeContext(scaler);
        avcodec_free_context(&codec);
        avformat_close_input(&demuxer);
    }

    // Sets stream to the index of the chosen video stream, which the caller needs to pick out its
    // packets. After a failure the destructor frees whatever was already opened.
    bool Open(const std::string& path, int& stream)
    {
        if (decoded == nullptr || converted == nullptr || packet == nullptr ||
            avformat_open_input(&demuxer, path.c_str(), nullptr, nullptr) < 0 ||
            avformat_find_stream_info(demuxer, nullptr) < 0)
            return false;
        const AVCodec* decoder = nullptr;
        stream = av_find_best_stream(demuxer, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (stream < 0 || decoder == nullptr || (codec = avcodec_alloc_context3(decoder)) == nullptr)
            return false;
        return avcodec_parameters_to_context(codec, demuxer->streams[stream]->codecpar) >= 0 &&
               avcodec_open2(codec, decoder, nullptr) >= 0;
    }

    // Every frame the codec has ready; false on a conversion failure.
    bool Receive(std::vector<std::vector<uint8_t>>& frames)
    {
        while (avcodec_receive_frame(codec, decoded) == 0)
        {
            const int width = decoded->width, height = decoded->height;
            // Reuses the scaler while size and format stay the same and replaces it when they
            // change, so its result must be stored back.
            scaler = sws_getCachedContext(scaler, width, height, AVPixelFormat(decoded->format), width, height,
                                          AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
            av_frame_unref(converted);
            converted->format = AV_PIX_FMT_BGRA;
            converted->width = width;
            converted->height = height;
            if (scaler == nullptr || av_frame_get_buffer(converted, 0) < 0 ||
                sws_scale(scaler, decoded->data, decoded->linesize, 0, height, converted->data, converted->linesize) !=
                    height)
                return false;
            std::vector<uint8_t>& bgra = frames.emplace_back(size_t(width) * size_t(height) * 4);
            // Rows are copied one by one because the converted frame may pad them: a width of 5
            // needs 20 bytes, whatever linesize says.
            for (int y = 0; y < height; ++y)
                std::memcpy(&bgra[size_t(y) * size_t(width) * 4], converted->data[0] + size_t(y) * converted->linesize[0],
                            size_t(width) * 4);
            av_frame_unref(decoded);
        }
        return true;
    }
};
} // namespace

bool DecodeMovieWithFFmpeg(const std::string& path, std::vector<std::vector<uint8_t>>& frames)
{
    // Earlier contents are dropped; after a failure the frames decoded up to then remain.
    frames.clear();
    ReferenceDecoder reference;
    int stream = -1;
    bool decoded = reference.Open(path, stream);
    while (decoded && av_read_frame(reference.demuxer, reference.packet) >= 0)
    {
        if (reference.packet->stream_index == stream)
            decoded = avcodec_send_packet(reference.codec, reference.packet) >= 0 && reference.Receive(frames);
        // Each packet read is released here, those of other streams too, before the next read
        // reuses it.
        av_packet_unref(reference.packet);
    }
    // The null packet makes the decoder give up the frames it still holds back; without it the
    // last ones could be lost.
    decoded = decoded && avcodec_send_packet(reference.codec, nullptr) >= 0 && reference.Receive(frames);
    if (!decoded)
        std::fprintf(stderr, "%s: FFmpeg cannot decode the movie\n", path.c_str());
    return decoded;
}
