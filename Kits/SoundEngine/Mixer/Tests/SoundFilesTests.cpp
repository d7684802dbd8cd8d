// WAVE and Ogg Vorbis files and banks: what is read, and what is refused with which reason.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Kits/SoundEngine/Mixer/SoundBank.h"
#include "Kits/SoundEngine/Mixer/WaveFile.h"
#include "Tests/Support/OggFileWriter.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/WaveFileWriter.h"

namespace sound_files_test
{
namespace
{
using SoundMixer::SoundBank;
using SoundMixer::SoundData;

bool Read(const std::string& bytes, SoundData& sound, std::string& error)
{
    // The size goes along with the pointer because WAVE bytes contain zeros, which would end a C
    // string early.
    return SoundMixer::ReadWave(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), sound, error);
}

TEST(WaveFileTest, SixteenBitSamplesAreReadAsTheirValueOver32768)
{
    // Both ends of the 16-bit range are included: with one divisor for both signs, -32768 becomes
    // exactly -1 and 32767 stays just below 1.
    const std::vector<int16_t> samples = {0, 1, -1, 32767, -32768, 1234, -4321, 7};
    SoundData sound;
    std::string error;
    ASSERT_TRUE(Read(WaveFileBytes(samples, 2, 22050), sound, error)) << error;
    EXPECT_EQ(sound.channels, 2);
    EXPECT_EQ(sound.sampleRate, 22050);
    // Eight samples over two channels make four frames; the loop below then indexes the
    // interleaved samples directly.
    ASSERT_EQ(sound.FrameCount(), 4u);
    for (size_t i = 0; i < samples.size(); ++i)
        EXPECT_EQ(sound.samples[i], float(samples[i]) / 32768.0f) << i;
}

TEST(WaveFileTest, ChunksBeforeTheFormatAndOddPaddingAreSkipped)
{
    std::string bytes = WaveFileBytes({5, 6, 7});
    // A three-byte "LIST" chunk (padded to four) between the header and "fmt ".
    bytes.insert(12, std::string("LIST\x03\0\0\0abc\0", 12));
    // Offset 12 is just past "RIFF", its size and "WAVE". The twelve inserted bytes are the
    // chunk's id (4), its size (4), "abc" and one padding byte; the length is passed explicitly
    // since the literal holds zeros. A reader that stepped over 3 bytes instead of 4 would look
    // for "fmt " one byte early and miss it.
    SoundData sound;
    std::string error;
    ASSERT_TRUE(Read(bytes, sound, error)) << error;
    ASSERT_EQ(sound.FrameCount(), 3u);
    EXPECT_EQ(sound.samples[2], 7.0f / 32768.0f);
}

TEST(WaveFileTest, AnythingButSixteenBitPcmIsRefusedWithItsReason)
{
    // Four samples give eight data bytes behind the usual 44-byte header. Each variant below
    // changes one byte of this file, so that byte alone causes its refusal.
    const std::string good = WaveFileBytes({1, 2, 3, 4});
    std::string eightBit = good;
    // Offset 34 is the low byte of the bits per sample.
    eightBit[34] = 8;
    std::string threeChannels = good;
    // Offset 22 is the low byte of the channel count.
    threeChannels[22] = 3;
    std::string floatFormat = good;
    // Offset 20 is the low byte of the format tag, where 1 is PCM and 3 is floating point.
    floatFormat[20] = 3;
    std::string longData = good;
    // Offset 40 is the low byte of the data chunk's size: it now claims 255 bytes where 8 follow.
    longData[40] = char(0xFF);
    // The cut files end at chunk borders or inside a chunk: 12 bytes are the RIFF header alone, 24
    // stop four bytes into the format chunk's sixteen, and 36 end right before the data chunk.
    const struct
    {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "not a RIFF WAVE file"},
        {"another format", "RIFF\x04\0\0\0AVI LIST", "not a RIFF WAVE file"},
        {"8-bit", eightBit, "only 16-bit PCM"},
        {"float samples", floatFormat, "only 16-bit PCM"},
        {"three channels", threeChannels, "one or two channels"},
        {"a data chunk past the end", longData, "runs past the end"},
        {"no data chunk", good.substr(0, 36), "no data chunk"},
        {"a truncated format chunk", good.substr(0, 24), "runs past the end"},
        {"no format chunk", good.substr(0, 12), "no format chunk"},
    };
    for (const auto& entry : cases)
    {
        SoundData sound;
        std::string error;
        EXPECT_FALSE(Read(entry.bytes, sound, error)) << entry.what;
        // The reason only has to occur somewhere in the message, so the text around it may change.
        EXPECT_NE(error.find(entry.reason), std::string::npos) << entry.what << ": " << error;
    }
}

TEST(OggVorbisFileTest, AStereoStreamIsDecodedWholeWithItsChannelsApartAndADamagedOneIsRefused)
{
    // Half a second at 22050 Hz: a tone of 441 Hz on the left, of 882 Hz at half the level on the right.
    std::vector<int16_t> samples;
    // At 22050 Hz a 441 Hz period is 50 frames and an 882 Hz one 25, which the measurement further
    // down relies on.
    for (int i = 0; i < 11025; ++i)
    {
        samples.push_back(int16_t(16000.0 * std::sin(2.0 * M_PI * 441.0 * i / 22050.0)));
        samples.push_back(int16_t(8000.0 * std::sin(2.0 * M_PI * 882.0 * i / 22050.0)));
    }
    const std::string ogg = OggVorbisFileBytes(samples, 2, 22050);
    ASSERT_FALSE(ogg.empty());
    SoundData sound;
    std::string error;
    // ReadSoundData is given no format: it has to recognize Ogg Vorbis from the bytes themselves.
    ASSERT_TRUE(SoundMixer::ReadSoundData(reinterpret_cast<const uint8_t*>(ogg.data()), ogg.size(), sound, error)) << error;
    EXPECT_EQ(sound.channels, 2);
    EXPECT_EQ(sound.sampleRate, 22050);
    ASSERT_EQ(sound.FrameCount(), 11025u) << "every frame, none of the codec's own";
    double left = 0.0, right = 0.0, error2 = 0.0;
    // The window leaves out the start and the end of the stream. Its 9000 frames hold 180 whole
    // periods of the left tone and 360 of the right, so the sums of squares compare the levels
    // without a partial period distorting them.
    for (size_t frame = 1000; frame < 10000; ++frame)
    {
        left += sound.samples[2 * frame] * sound.samples[2 * frame];
        right += sound.samples[2 * frame + 1] * sound.samples[2 * frame + 1];
        // Vorbis is lossy, so the samples cannot be compared one by one; the squared differences
        // are summed and judged against the tone's own energy.
        const double expected = samples[2 * frame] / 32768.0;
        error2 += (sound.samples[2 * frame] - expected) * (sound.samples[2 * frame] - expected);
    }
    // The root of the energy ratio is the ratio of the levels, 8000 / 16000 = 0.5. Channels mixed
    // into each other would push it towards 1, swapped ones to 2.
    EXPECT_NEAR(std::sqrt(right / left), 0.5, 0.03) << "each channel its own";
    // This also pins the timing: a shift by a single frame of the 50-frame period would already
    // give a relative error of about 2 sin(pi / 50) = 0.126, well over 0.05.
    EXPECT_LT(std::sqrt(error2 / left), 0.05) << "the left channel's tone as written";

    // One input is a real stream cut off after 200 bytes, the other has the right page mark
    // followed by garbage. Both must get past the recognition of the format and fail in the
    // decoding, as the message naming Ogg Vorbis shows.
    for (const std::string& damaged : {ogg.substr(0, 200), std::string("OggS") + std::string(300, 'x')})
    {
        SoundData none;
        EXPECT_FALSE(SoundMixer::ReadSoundData(reinterpret_cast<const uint8_t*>(damaged.data()), damaged.size(), none,
                                               error));
        EXPECT_NE(error.find("Ogg Vorbis"), std::string::npos) << error;
        EXPECT_EQ(none.FrameCount(), 0u);
    }
}

TEST(SoundBankTest, ABankGivesItsSoundsEventsChoicesAndCurves)
{
    SoundBank bank;
    std::string error;
    // One bank covers each kind of choice result and three kinds of action. Only the JSON is
    // parsed here, so the sound files it names need not exist.
    ASSERT_TRUE(SoundMixer::ParseSoundBank(R"({
        "sounds": {"A": {"file": "a.wav", "loop": 1}, "B": {"file": "sub/b.wav"}},
        "parameters": {"Speed": 0.25},
        "events": {
            "Play": [{"action": "play", "state": "Mode", "sounds": {"Fast": "A"}, "default": "B", "volume": 0.5,
                      "fade": 0.1, "curves": [{"parameter": "Speed", "property": "pitch", "points": [[0, 1], [1, 2]]}]}],
            "Stop": [{"action": "stop", "event": "Play", "fade": 0.3, "scope": "global"}],
            "Duck": [{"action": "fade", "event": "Play", "volume": 0.2, "time": 1.5}]}})",
                                           bank, error))
        << error;
    ASSERT_EQ(bank.sounds.size(), 2u);
    EXPECT_TRUE(bank.sounds.at("A")->loop);
    EXPECT_EQ(bank.sounds.at("B")->file, "sub/b.wav");
    // `at` throws when the event or its action is absent, which fails the test instead of reading
    // past the end.
    const auto& play = *bank.events.at("Play").actions.at(0).play;
    EXPECT_EQ(play.choice, SoundMixer::ChoiceKind::State);
    EXPECT_EQ(play.volume, 0.5f);
    EXPECT_EQ(play.fadeIn, 0.1f);
    ASSERT_EQ(play.curves.size(), 1u);
    EXPECT_EQ(play.curves[0].defaultValue, 0.25f) << "the curve takes its parameter's default";
    EXPECT_EQ(play.curves[0].property, SoundMixer::CurveProperty::Pitch);
    const std::string fast = "Fast";
    const std::string slow = "Slow";
    // Choose takes a pointer to the current value, null when none is set. Comparing addresses
    // shows that the choice leads to the very sound object held in `sounds`, not to a copy of it.
    EXPECT_EQ(play.Choose(&fast)->get(), bank.sounds.at("A").get());
    EXPECT_EQ(play.Choose(&slow)->get(), bank.sounds.at("B").get()) << "another value takes the default";
    EXPECT_EQ(play.Choose(nullptr)->get(), bank.sounds.at("B").get()) << "no value takes the default";
    const auto& stop = bank.events.at("Stop").actions.at(0);
    EXPECT_EQ(stop.kind, SoundMixer::ActionKind::Stop);
    EXPECT_TRUE(stop.global);
    // A stop's "fade" key ends up in `time`, the same field that a fade action fills from its
    // "time" key.
    EXPECT_EQ(stop.time, 0.3f);
    const auto& duck = bank.events.at("Duck").actions.at(0);
    EXPECT_EQ(duck.kind, SoundMixer::ActionKind::Fade);
    // Without a "scope" key an action applies to the posting object only.
    EXPECT_FALSE(duck.global);
    EXPECT_EQ(duck.volume, 0.2f);
    EXPECT_EQ(duck.time, 1.5f);
}

TEST(SoundBankTest, ACurveIsLinearBetweenItsPointsAndHeldBeyondThem)
{
    SoundMixer::ParameterCurve curve;
    // The spacing is uneven on purpose. At x = 0.5 the value is halfway from 0.5 to 1, so 0.75; at
    // x = 2 it is halfway along the two-wide second segment, so 0.5. Below 0 and above 3 the end
    // points' values hold.
    curve.points = {{0.0f, 0.5f}, {1.0f, 1.0f}, {3.0f, 0.0f}};
    const struct
    {
        float x;
        float y;
    } cases[] = {{-5.0f, 0.5f}, {0.0f, 0.5f}, {0.5f, 0.75f}, {1.0f, 1.0f}, {2.0f, 0.5f}, {3.0f, 0.0f}, {9.0f, 0.0f}};
    for (const auto& entry : cases)
        EXPECT_FLOAT_EQ(curve.Evaluate(entry.x), entry.y) << entry.x;
}

TEST(SoundBankTest, AFaultyBankIsRefusedNamingWhereAndWhy)
{
    // A valid sound list for the rows whose fault lies in the events, so that parsing gets as far
    // as that fault.
    const std::string sounds = R"("sounds": {"A": {"file": "a.wav"}})";
    // Each row pairs a faulty text with part of its message, most with the path to the faulty
    // value. The million nested brackets must be refused by counting levels; a parser that
    // recursed for each one could exhaust the stack. The rows with line breaks check that the
    // reported line is that of the fault and not of the text's start.
    const struct
    {
        std::string json;
        const char* reason;
    } cases[] = {
        {"{\"events\": ", "not JSON"},
        {"[]", "not a JSON object"},
        {R"({"sound": {}})", "unknown key \"sound\""},
        {R"({"sounds": {"A": {"file": "../a.wav"}}})", "sounds.A.file: is not a relative name"},
        {R"({"sounds": {"A": {"file": "/tmp/a.wav"}}})", "sounds.A.file: is not a relative name"},
        {R"({"sounds": {"A": {"file": "a.wav", "loop": 2}}})", "sounds.A.loop: is not 0 or 1"},
        {R"({"sounds": {"A": {}}})", "sounds.A: has no \"file\""},
        {"{" + sounds + R"(, "events": {"E": [{"action": "play", "sound": "B"}]}})", "events.E[0].sound: names no sound"},
        {"{" + sounds + R"(, "events": {"E": [{"action": "play"}]}})", "names one of"},
        {"{" + sounds + R"(, "events": {"E": [{"action": "play", "sound": "A", "volume": -1}]}})",
         "events.E[0].volume: is not a number of at least 0"},
        {"{" + sounds + R"(, "events": {"E": [{"action": "jump"}]}})", "\"jump\" is not play"},
        {"{" + sounds + R"(, "events": {"E": [{"action": "stop"}]}})", "has no \"event\""},
        {"{" + sounds + R"(, "events": {"E": [{"action": "stop", "event": "F", "scope": "all"}]}})",
         "scope: is neither"},
        {"{" + sounds + R"(, "events": {"E": [{"action": "stop", "event": "F", "time": 1}]}})",
         "events.E[0]: unknown key \"time\""},
        {"{" + sounds + R"(, "events": {"E": [{"action": "setVolume", "event": "F", "time": 1}]}})",
         "events.E[0]: unknown key \"time\""},
        {"{" + sounds + R"(, "events": {"E": [{"action": "play", "switch": "S", "sounds": {"v": "Z"}}]}})",
         "events.E[0].sounds.v: names no sound"},
        {"{" + sounds + R"(, "events": {"E": [{"action": "play", "sound": "A", "curves": [{"parameter": "P",
            "points": [[1, 1], [0, 1]]}]}]}})", "the points' x do not rise"},
        {"{" + sounds + R"(, "events": {"E": [{"action": "play", "sound": "A", "curves": [{"parameter": "P",
            "property": "speed", "points": [[0, 1]]}]}]}})", "is not \"volume\", \"pitch\" or \"pan\""},
        {"{" + sounds + R"(, "parameters": {"P": 0}, "events": {"E": [{"action": "play", "sound": "A", "curves": [
            {"parameter": "P", "property": "pan", "points": [[0, 0]]},
            {"parameter": "P", "property": "pan", "points": [[0, 1]]}]}]}})", "curves[1]: is a second pan curve"},
        {"{" + sounds + R"(, "parameters": {"P": 0}, "events": {"E": [{"action": "play", "sound": "A", "curves": [
            {"parameter": "P", "property": "pan", "points": [[0, 0], [1, 2]]}]}]}})", "places the sound beyond 1"},
        {R"({"parameters": {"P": 0}, "stateParameters": {"Q": {"state": "S", "values": {}}}})",
         "stateParameters.Q: names no parameter of the bank's"},
        {R"({"parameters": {"P": 0}, "stateParameters": {"P": {"values": {}}}})", "stateParameters.P: has no \"state\""},
        {R"({"parameters": {"P": 0}, "stateParameters": {"P": {"state": "S", "values": {"On": "high"}}}})",
         "stateParameters.P.values.On: is not a number"},
        {R"({"parameters": {"P": 0}, "stateParameters": {"P": {"state": "S", "values": {}, "glide": -1}}})",
         "stateParameters.P.glide: is not a number of at least 0"},
        {R"({"parameters": {"P": 0}, "stateParameters": {"P": {"state": "S", "values": {}, "speed": 1}}})",
         "stateParameters.P: unknown key \"speed\""},
        {"{" + sounds + R"(, "events": {"E": {"action": "play"}}})", "events.E: is not a list of actions"},
        {std::string(1000000, '[') + std::string(1000000, ']'),
         "line 1: the text nests objects and arrays deeper than 512 levels"},
        {"{" + sounds + ",\n\n  \"sounds\": {}}", "line 3: the key \"sounds\" appears twice in one object"},
        {R"({"sounds": {"A": {"file": "a.wav", "file": "b.wav"}}})", "the key \"file\" appears twice"},
        {"{" + sounds + ",\n\"events\": {\"E\": [\n  {\"action\": \"play\", \"sound\": \"B\"}]}}",
         "line 3: events.E[0].sound: names no sound"},
        {"{" + sounds + R"(, "parameters": {"P": 1}, "events": {"E": [{"action": "play", "sound": "A",
            "curves": [{"parameter": "Q", "points": [[0, 1]]}]}]}})",
         "line 2: events.E[0].curves[0].parameter: names no parameter of the bank's \"parameters\" (\"Q\")"},
    };
    // A fresh bank and message for each row keep one row's result from standing in for the next.
    for (const auto& entry : cases)
    {
        SoundBank bank;
        std::string error;
        EXPECT_FALSE(SoundMixer::ParseSoundBank(entry.json, bank, error)) << entry.json;
        EXPECT_NE(error.find(entry.reason), std::string::npos) << entry.json << "\n  " << error;
    }
}

TEST(SoundBankTest, AMissingOrDamagedSoundFileRefusesOnlyThatSound)
{
    TemporaryFolder folder;
    // The bank lists three sounds, but b.wav is not written yet, and the sound names are relative
    // to the bank's own folder.
    const std::string path = folder.WriteFile(
        "Sounds/Test.bank", R"({"sounds": {"A": {"file": "a.wav"}, "B": {"file": "b.wav"}, "C": {"file": "c.wav"}}})");
    folder.WriteFile("Sounds/a.wav", WaveFileBytes({1, 2}));
    // After the twelve header bytes only the seven of "nothing" follow, one short of a chunk
    // header's eight, so no chunk is found.
    folder.WriteFile("Sounds/c.wav", "RIFF....WAVEnothing");
    SoundBank bank;
    std::string error;
    std::vector<std::string> refused;
    // The load succeeds although two sounds fail: `error` is for a refused bank, `refused` for the
    // single sounds. The comparison below also fixes the order of the entries.
    ASSERT_TRUE(SoundMixer::LoadSoundBankFile(path, bank, error, refused)) << error;
    EXPECT_EQ(refused, (std::vector<std::string>{"sounds.B: its file \"b.wav\" cannot be read",
                                                 "sounds.C: its file \"c.wav\" is refused: the file has no format chunk"}));
    EXPECT_EQ(bank.sounds.at("A")->data.FrameCount(), 2u) << "the whole sound plays";
    // A refused sound stays in the bank with no frames, so an event that names it still finds an
    // entry.
    EXPECT_EQ(bank.sounds.at("B")->data.FrameCount(), 0u) << "a refused sound plays nothing";
    EXPECT_EQ(bank.sounds.at("C")->data.FrameCount(), 0u);

    folder.WriteFile("Sounds/b.wav", WaveFileBytes({3, 4, 5}));
    folder.WriteFile("Sounds/c.wav", WaveFileBytes({6}));
    SoundBank whole;
    // `refused` still holds the two entries of the first load, so finding it empty afterwards
    // shows that a load starts the list anew.
    ASSERT_TRUE(SoundMixer::LoadSoundBankFile(path, whole, error, refused)) << error;
    EXPECT_TRUE(refused.empty());
    EXPECT_EQ(whole.sounds.at("B")->data.FrameCount(), 3u);
}
}
}
