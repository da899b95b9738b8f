#!/usr/bin/env bash
# Writes the seed corpora of the sound fuzz targets: tiny WAV files and short
# Ogg Vorbis tones, all synthesised here. Run from anywhere; needs a C compiler
# and libvorbis-dev.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat > "$work/seeds.c" <<'C'
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vorbis/vorbisenc.h>

static unsigned char buffer[1 << 20];
static size_t used;

static void put(const void* bytes, size_t count) { memcpy(buffer + used, bytes, count); used += count; }
static void put16(unsigned value) { unsigned char b[2] = {value, value >> 8}; put(b, 2); }
static void put32(unsigned value) { put16(value & 0xffff); put16(value >> 16); }

static void save(const char* path, size_t length) {
    FILE* file = fopen(path, "wb");
    if (!file || fwrite(buffer, 1, length, file) != length || fclose(file) != 0) { perror(path); exit(1); }
}

/* A PCM WAV file; a LIST chunk goes first when asked, as some editors write. */
static void wav(const char* path, int channels, int rate, int bits, int frames, int list) {
    const int align = channels * bits / 8, data = frames * align;
    used = 0;
    put("RIFF", 4); put32(4 + (list ? 12 : 0) + 24 + 8 + data); put("WAVE", 4);
    if (list) { put("LIST", 4); put32(4); put("INFO", 4); }
    put("fmt ", 4); put32(16); put16(1); put16(channels); put32(rate); put32(rate * align); put16(align); put16(bits);
    put("data", 4); put32(data);
    for (int i = 0; i < frames * channels; ++i) {
        const double v = sin(i * 0.3);
        if (bits == 8) { unsigned char s = (unsigned char)(128 + 100 * v); put(&s, 1); }
        else put16((unsigned)(short)(12000 * v) & 0xffff);
    }
    save(path, used);
}

static void page(ogg_page* p) { put(p->header, p->header_len); put(p->body, p->body_len); }

static void ogg(const char* path, int channels, int rate, int frames, size_t keep) {
    vorbis_info info; vorbis_comment comment; vorbis_dsp_state dsp; vorbis_block block;
    ogg_stream_state stream; ogg_page p; ogg_packet h[3], packet;
    used = 0;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.0f) != 0) exit(1);
    vorbis_comment_init(&comment);
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_init(&stream, 7);
    vorbis_analysis_headerout(&dsp, &comment, &h[0], &h[1], &h[2]);
    for (int i = 0; i < 3; ++i) ogg_stream_packetin(&stream, &h[i]);
    while (ogg_stream_flush(&stream, &p)) page(&p);
    float** in = vorbis_analysis_buffer(&dsp, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i) in[c][i] = (float)(0.4 * sin(i * 0.05 * (c + 1)));
    vorbis_analysis_wrote(&dsp, frames);
    vorbis_analysis_wrote(&dsp, 0);
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, NULL);
        vorbis_bitrate_addblock(&block);
        while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
            ogg_stream_packetin(&stream, &packet);
            while (ogg_stream_pageout(&stream, &p)) page(&p);
        }
    }
    while (ogg_stream_flush(&stream, &p)) page(&p);
    save(path, keep && keep < used ? keep : used);
    ogg_stream_clear(&stream); vorbis_block_clear(&block); vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment); vorbis_info_clear(&info);
}

int main(int argc, char** argv) {
    char path[4096];
#define OUT(dir, name) (snprintf(path, sizeof path, "%s/%s/%s", argv[1], dir, name), path)
    if (argc != 2) return 2;
    wav(OUT("fuzz_wav", "pcm16_mono.wav"), 1, 22050, 16, 24, 0);
    wav(OUT("fuzz_wav", "pcm8_stereo.wav"), 2, 8000, 8, 16, 0);
    wav(OUT("fuzz_wav", "list_chunk_first.wav"), 1, 48000, 16, 8, 1);
    wav(OUT("fuzz_wav", "truncated_data.wav"), 2, 44100, 16, 12, 0);
    save(path, used - 10);
    ogg(OUT("fuzz_vorbis", "mono_tone.ogg"), 1, 8000, 800, 0);
    ogg(OUT("fuzz_vorbis", "stereo_tone.ogg"), 2, 11025, 600, 0);
    ogg(OUT("fuzz_vorbis", "cut_in_headers.ogg"), 1, 8000, 400, 1500);
    return 0;
}
C
cc -O1 -o "$work/seeds" "$work/seeds.c" $(pkg-config --cflags --libs vorbisenc vorbis ogg) -lm
mkdir -p "$root/fuzz/corpus/fuzz_wav" "$root/fuzz/corpus/fuzz_vorbis"
"$work/seeds" "$root/fuzz/corpus"
