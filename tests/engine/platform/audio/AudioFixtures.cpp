/*
 * Sound files are built in memory from the inside out: samples become a data chunk, chunks become
 * a RIFF file, and float channels become an Ogg Vorbis stream. The mixer fixture plays such sounds
 * on the no-sound output, advances a manual clock and collects the mixed frames in m_output. Ramp
 * and RampIndex are a pair, turning mixed values back into the frame numbers they came from.
 */
#include "AudioFixtures.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstring>
#include <numbers>

using namespace TarnEngine::Platform::Audio;

namespace AudioTest {

void Append(Bytes& to, const Bytes& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

// Shifting instead of copying memory puts the low byte first on any machine.
void AppendLe16(Bytes& to, uint32_t value) {
    to.push_back(uint8_t(value));
    to.push_back(uint8_t(value >> 8));
}

void AppendLe32(Bytes& to, uint32_t value) {
    AppendLe16(to, value & 0xffff);
    AppendLe16(to, value >> 16);
}

Bytes Chunk(const char* id, const Bytes& body, int64_t declaredSize) {
    Bytes chunk(id, id + 4);
    AppendLe32(chunk, uint32_t(declaredSize < 0 ? body.size() : declaredSize));
    Append(chunk, body);
    // RIFF chunks start at even offsets. The padding byte is not counted in the size: a 3-byte
    // body declares 3 but takes 4 + 4 + 3 + 1 = 12 bytes.
    if (body.size() % 2) chunk.push_back(0);
    return chunk;
}

Bytes FormatBody(uint16_t tag, uint16_t channels, uint32_t sampleRate, uint16_t bits, int blockAlign) {
    // For 16-bit stereo this is 2 * 16 / 8 = 4 bytes a frame, and the byte rate below is the
    // sample rate times that.
    const uint16_t align = uint16_t(blockAlign < 0 ? channels * bits / 8 : blockAlign);
    Bytes body;
    AppendLe16(body, tag);
    AppendLe16(body, channels);
    AppendLe32(body, sampleRate);
    AppendLe32(body, sampleRate * align);
    AppendLe16(body, align);
    AppendLe16(body, bits);
    return body;
}

Bytes Riff(std::initializer_list<Bytes> chunks) {
    Bytes payload{'W', 'A', 'V', 'E'};
    for (const Bytes& chunk : chunks) Append(payload, chunk);
    Bytes file{'R', 'I', 'F', 'F'};
    // The size covers "WAVE" and the chunks, but not the 8 bytes of "RIFF" and the size itself.
    AppendLe32(file, uint32_t(payload.size()));
    Append(file, payload);
    return file;
}

Bytes Pcm16(const std::vector<int16_t>& samples) {
    Bytes bytes;
    for (const int16_t sample : samples) AppendLe16(bytes, uint16_t(sample));
    return bytes;
}

Bytes Wav16(const std::vector<int16_t>& interleaved, int channels, uint32_t sampleRate) {
    // Format tag 1 is plain PCM.
    return Riff({Chunk("fmt ", FormatBody(1, uint16_t(channels), sampleRate, 16)), Chunk("data", Pcm16(interleaved))});
}

// Needs at least one channel, and all of them as long as the first, whose length is used for every
// copy.
Bytes EncodeVorbis(const std::vector<std::vector<float>>& channels, int sampleRate, int serial) {
    vorbis_info info;
    vorbis_info_init(&info);
    EXPECT_EQ(vorbis_encode_init_vbr(&info, long(channels.size()), sampleRate, 0.2f), 0);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    Bytes file;
    ogg_page page;
    const auto appendPage = [&] {
        file.insert(file.end(), page.header, page.header + page.header_len);
        file.insert(file.end(), page.body, page.body + page.body_len);
    };
    ogg_packet headers[3];
    vorbis_analysis_headerout(&dsp, &comment, &headers[0], &headers[1], &headers[2]);
    // The three header packets must come before any audio. Flushing after them makes the audio
    // start on a new page, as Ogg Vorbis requires.
    for (ogg_packet& header : headers) ogg_stream_packetin(&stream, &header);
    while (ogg_stream_flush(&stream, &page)) appendPage();

    const size_t frames = channels.front().size();
    float** buffer = vorbis_analysis_buffer(&dsp, int(frames));
    for (size_t c = 0; c < channels.size(); ++c) std::memcpy(buffer[c], channels[c].data(), frames * sizeof(float));
    vorbis_analysis_wrote(&dsp, int(frames));
    // Writing zero frames marks the end of the input; without it the encoder would hold back the
    // last blocks.
    vorbis_analysis_wrote(&dsp, 0);
    ogg_packet packet;
    // A block can yield several packets or none yet, and only full pages are taken out here. The
    // flush after the loop writes the last, partly filled page.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
            ogg_stream_packetin(&stream, &packet);
            while (ogg_stream_pageout(&stream, &page)) appendPage();
        }
    }
    while (ogg_stream_flush(&stream, &page)) appendPage();

    // The block and the encoder state refer to what was set up before them, so they are cleared in
    // reverse order, with info last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return file;
}

std::vector<float> Sine(size_t frames, double hz, int sampleRate, float amplitude) {
    std::vector<float> wave(frames);
    for (size_t i = 0; i < frames; ++i)
        wave[i] = amplitude * float(std::sin(2 * std::numbers::pi * hz * double(i) / sampleRate));
    return wave;
}

std::vector<int16_t> Ramp(size_t frames) {
    std::vector<int16_t> samples(frames);
    // 32 / 32768 is 1 / 1024, so frame 0 mixes to 1 / 1024 and stays distinct from silence. Up to
    // 1023 frames fit: the next value, 32768, is beyond int16_t.
    for (size_t i = 0; i < frames; ++i) samples[i] = int16_t((i + 1) * 32);
    return samples;
}

// Undoes Ramp for samples mixed at full level: 3 / 1024 gives index 2, and 0 gives -1.
int RampIndex(float mixed) { return int(std::lround(mixed * 1024.0f)) - 1; }

void NoSoundMixer::SetUp() {
    // The output is chosen before Init, so no audio device is opened.
    ASSERT_EQ(m_system.SetOutput(OutputType::NoSound), Result::Ok);
    ASSERT_EQ(m_system.Init(4), Result::Ok);
    m_system.SetNoSoundCapture(&m_output);
}

Sound NoSoundMixer::MakeSound(const std::vector<int16_t>& samples, Mode mode) {
    const Bytes file = Wav16(samples);
    Sound sound;
    EXPECT_EQ(m_system.CreateSound(file.data(), file.size(), mode, &sound), Result::Ok);
    return sound;
}

Channel NoSoundMixer::Play(Sound sound, bool paused) {
    Channel channel;
    EXPECT_EQ(m_system.PlaySound(sound, paused, &channel), Result::Ok);
    return channel;
}

void NoSoundMixer::Run(int64_t frames) {
    // One tick is one output frame, so the clock has to move before Update for those frames to be
    // mixed.
    m_clock.Advance(frames);
    EXPECT_EQ(m_system.Update(), Result::Ok);
}

std::vector<float> NoSoundMixer::Left() const {
    std::vector<float> side;
    // Frames are interleaved stereo, with the left side at even positions and the right at odd
    // ones.
    for (size_t i = 0; i < m_output.size(); i += 2) side.push_back(m_output[i]);
    return side;
}

std::vector<float> NoSoundMixer::Right() const {
    std::vector<float> side;
    for (size_t i = 1; i < m_output.size(); i += 2) side.push_back(m_output[i]);
    return side;
}

std::vector<int> NoSoundMixer::PlayedIndices() const {
    std::vector<int> indices;
    for (const float value : Left())
        if (value != 0.0f) indices.push_back(RampIndex(value));
    return indices;
}

int NoSoundMixer::Playing() {
    // Starting at -1 keeps a count that was not filled in apart from a real 0.
    int playing = -1;
    EXPECT_EQ(m_system.GetChannelsPlaying(&playing), Result::Ok);
    return playing;
}

}  // namespace AudioTest
