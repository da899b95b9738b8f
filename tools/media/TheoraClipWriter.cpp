#include "tools/media/TheoraClipWriter.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <algorithm>
#include <cmath>

namespace TarnEngine::MediaTool {

namespace {

void Append(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

uint8_t Clamp(double value) { return uint8_t(std::clamp(value, 0.0, 255.0)); }

}  // namespace

YuvFrame FlatFrame(const ClipLayout& layout, uint8_t y, uint8_t u, uint8_t v) {
    const size_t chroma = size_t(layout.width / 2) * (layout.height / 2);
    return {std::vector<uint8_t>(size_t(layout.width) * layout.height, y), std::vector<uint8_t>(chroma, u),
            std::vector<uint8_t>(chroma, v)};
}

std::vector<uint8_t> EncodeTheoraClip(const ClipLayout& layout, const std::vector<YuvFrame>& frames) {
    th_info info;
    th_info_init(&info);
    info.frame_width = info.pic_width = layout.width;
    info.frame_height = info.pic_height = layout.height;
    info.fps_numerator = layout.fpsNumerator;
    info.fps_denominator = layout.fpsDenominator;
    info.aspect_numerator = info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    info.quality = layout.quality;
    info.keyframe_granule_shift = 6;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    th_info_clear(&info);
    if (!encoder) return {};

    std::vector<uint8_t> out;
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x5eed);
    ogg_page page;
    ogg_packet packet;
    th_comment comment;
    th_comment_init(&comment);
    bool first = true;
    while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
        ogg_stream_packetin(&stream, &packet);
        // The identification header sits alone on the first page.
        if (first && ogg_stream_flush(&stream, &page)) Append(out, page);
        first = false;
    }
    while (ogg_stream_flush(&stream, &page)) Append(out, page);
    th_comment_clear(&comment);

    for (size_t i = 0; i < frames.size(); ++i) {
        th_ycbcr_buffer buffer;
        const YuvFrame& frame = frames[i];
        const int w = int(layout.width), h = int(layout.height);
        buffer[0] = {w, h, w, const_cast<uint8_t*>(frame.y.data())};
        buffer[1] = {w / 2, h / 2, w / 2, const_cast<uint8_t*>(frame.u.data())};
        buffer[2] = {w / 2, h / 2, w / 2, const_cast<uint8_t*>(frame.v.data())};
        th_encode_ycbcr_in(encoder, buffer);
        const int last = i + 1 == frames.size() ? 1 : 0;
        while (th_encode_packetout(encoder, last, &packet) > 0) ogg_stream_packetin(&stream, &packet);
        // One page per frame, so a cut file keeps its earlier frames whole.
        while (ogg_stream_flush(&stream, &page)) Append(out, page);
    }
    while (ogg_stream_flush(&stream, &page)) Append(out, page);
    ogg_stream_clear(&stream);
    th_encode_free(encoder);
    return out;
}

std::vector<YuvFrame> DemoColourFrames(const ClipLayout& layout, int count) {
    std::vector<YuvFrame> frames;
    const double w = layout.width, h = layout.height;
    for (int f = 0; f < count; ++f) {
        YuvFrame frame = FlatFrame(layout, 0, 128, 128);
        const double angle = 2.0 * M_PI * f / count;
        const double cx = w * (0.5 + 0.3 * std::cos(angle)), cy = h * (0.5 + 0.3 * std::sin(angle));
        const double radius = std::min(w, h) * 0.18;
        for (uint32_t y = 0; y < layout.height; ++y) {
            for (uint32_t x = 0; x < layout.width; ++x) {
                const bool inDisc = std::hypot(x - cx, y - cy) < radius;
                frame.y[y * layout.width + x] = inDisc ? 225 : Clamp(40 + 120.0 * y / h);
            }
        }
        for (uint32_t y = 0; y < layout.height / 2; ++y) {
            for (uint32_t x = 0; x < layout.width / 2; ++x) {
                frame.u[y * (layout.width / 2) + x] = Clamp(70 + 120.0 * x / (w / 2));
                frame.v[y * (layout.width / 2) + x] = Clamp(190 - 100.0 * y / (h / 2));
            }
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

std::vector<YuvFrame> DemoMaskFrames(const ClipLayout& layout, int count) {
    std::vector<YuvFrame> frames;
    const double w = layout.width, h = layout.height;
    for (int f = 0; f < count; ++f) {
        YuvFrame frame = FlatFrame(layout, 16, 128, 128);
        const double radius = std::min(w, h) * (0.3 + 0.15 * std::sin(2.0 * M_PI * f / count));
        for (uint32_t y = 0; y < layout.height; ++y) {
            for (uint32_t x = 0; x < layout.width; ++x) {
                const double edge = radius - std::hypot(x - w / 2, y - h / 2);
                frame.y[y * layout.width + x] = Clamp(16 + 224.0 * std::clamp(edge / 6.0, 0.0, 1.0));
            }
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

}  // namespace TarnEngine::MediaTool
