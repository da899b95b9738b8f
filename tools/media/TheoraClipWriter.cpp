/*
 * Turns planar YUV pictures into a Theora stream wrapped in Ogg pages, and draws the demo pictures
 * that feed it. Each picture is copied into planes of the larger coded frame, given to the
 * encoder, and the packets that come out pass through an Ogg stream into one growing byte vector.
 * The header packets have to be drained before the first picture goes in. The chroma size helpers
 * are shared by the drawing and the encoding code, so both agree on how long the u and v vectors
 * are.
 */
#include "tools/media/TheoraClipWriter.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <algorithm>
#include <cmath>

namespace TarnEngine::MediaTool {

namespace {

// A page only points into memory of the Ogg stream, so its bytes are copied out before the stream
// is used again.
void Append(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Limits first and converts after, since a double outside the range of uint8_t has no defined
// conversion. Fractions are dropped.
uint8_t Clamp(double value) { return uint8_t(std::clamp(value, 0.0, 255.0)); }

// Adding 15 and clearing the low four bits leaves multiples of 16 alone: 16 stays 16, while 22
// becomes 37 and then 32.
uint32_t RoundUpTo16(uint32_t value) { return (value + 15) & ~15u; }

th_pixel_fmt PixelFormat(ChromaLayout chroma) {
    switch (chroma) {
        case ChromaLayout::k422: return TH_PF_422;
        case ChromaLayout::k444: return TH_PF_444;
        case ChromaLayout::k420: break;
    }
    return TH_PF_420;
}

// A plane of the coded frame with the picture's plane copied in at its
// place; the encoder pads around the picture itself.
std::vector<uint8_t> FramePlane(const std::vector<uint8_t>& picture, uint32_t pictureWidth, uint32_t pictureHeight,
                                uint32_t frameWidth, uint32_t frameHeight, uint32_t x, uint32_t y) {
    // The picture must fit: x + pictureWidth may not pass frameWidth, nor y + pictureHeight the
    // frameHeight, as the copy below checks neither. Samples outside the picture stay 0.
    std::vector<uint8_t> plane(size_t(frameWidth) * frameHeight, 0);
    for (uint32_t row = 0; row < pictureHeight; ++row) {
        std::copy_n(picture.begin() + ptrdiff_t(row) * pictureWidth, pictureWidth,
                    plane.begin() + ptrdiff_t(y + row) * frameWidth + x);
    }
    return plane;
}

}  // namespace

uint32_t ChromaWidth(const ClipLayout& layout) {
    // Rounding up keeps a chroma sample for the last column of an odd width: 15 gives 8. Both
    // 4:2:0 and 4:2:2 halve the width.
    return layout.chroma == ChromaLayout::k444 ? layout.width : (layout.width + 1) / 2;
}

uint32_t ChromaHeight(const ClipLayout& layout) {
    // Only 4:2:0 halves the height, so a 16 x 16 picture in 4:2:2 has chroma planes of 8 x 16.
    return layout.chroma == ChromaLayout::k420 ? (layout.height + 1) / 2 : layout.height;
}

YuvFrame FlatFrame(const ClipLayout& layout, uint8_t y, uint8_t u, uint8_t v) {
    const size_t chroma = size_t(ChromaWidth(layout)) * ChromaHeight(layout);
    return {std::vector<uint8_t>(size_t(layout.width) * layout.height, y), std::vector<uint8_t>(chroma, u),
            std::vector<uint8_t>(chroma, v)};
}

// Each frame's vectors must have the sizes that the layout implies. With no frames the result
// holds the stream headers alone.
std::vector<uint8_t> EncodeTheoraClip(const ClipLayout& layout, const std::vector<YuvFrame>& frames) {
    th_info info;
    th_info_init(&info);
    // The offset counts towards the coded size: a picture 20 wide at x = 2 needs 22 columns and
    // gets 32.
    const uint32_t frameWidth = RoundUpTo16(layout.pictureX + layout.width);
    const uint32_t frameHeight = RoundUpTo16(layout.pictureY + layout.height);
    info.frame_width = frameWidth;
    info.frame_height = frameHeight;
    info.pic_width = layout.width;
    info.pic_height = layout.height;
    info.pic_x = layout.pictureX;
    info.pic_y = layout.pictureY;
    info.fps_numerator = layout.fpsNumerator;
    info.fps_denominator = layout.fpsDenominator;
    info.aspect_numerator = info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = PixelFormat(layout.chroma);
    info.quality = layout.quality;
    // The low 6 bits of a granule position count the frames since the last key frame, which leaves
    // room for 0 to 63.
    info.keyframe_granule_shift = 6;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    // The encoder keeps its own copy of the settings, so they are released before the check and
    // both outcomes are covered.
    th_info_clear(&info);
    if (!encoder) return {};

    std::vector<uint8_t> out;
    ogg_stream_state stream;
    // A fixed serial number keeps the output repeatable for the same input.
    ogg_stream_init(&stream, 0x5eed);
    ogg_page page;
    ogg_packet packet;
    th_comment comment;
    th_comment_init(&comment);
    bool first = true;
    // Each call yields one header packet until none is left. The packet's memory belongs to the
    // encoder, and ogg_stream_packetin copies it before the next call.
    while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
        ogg_stream_packetin(&stream, &packet);
        // The identification header sits alone on the first page.
        if (first && ogg_stream_flush(&stream, &page)) Append(out, page);
        first = false;
    }
    while (ogg_stream_flush(&stream, &page)) Append(out, page);
    th_comment_clear(&comment);

    // The chroma planes of the coded frame and the picture's place in them.
    const bool halfWidth = layout.chroma != ChromaLayout::k444, halfHeight = layout.chroma == ChromaLayout::k420;
    const uint32_t chromaFrameWidth = halfWidth ? frameWidth / 2 : frameWidth;
    const uint32_t chromaFrameHeight = halfHeight ? frameHeight / 2 : frameHeight;
    // Halving is exact only for even offsets. A 20 x 12 picture at (2, 4) in 4:2:0 has chroma of
    // 10 x 6 at (1, 2), inside a 16 x 8 plane.
    const uint32_t chromaX = halfWidth ? layout.pictureX / 2 : layout.pictureX;
    const uint32_t chromaY = halfHeight ? layout.pictureY / 2 : layout.pictureY;
    for (size_t i = 0; i < frames.size(); ++i) {
        const YuvFrame& frame = frames[i];
        std::vector<uint8_t> y = FramePlane(frame.y, layout.width, layout.height, frameWidth, frameHeight,
                                            layout.pictureX, layout.pictureY);
        std::vector<uint8_t> u = FramePlane(frame.u, ChromaWidth(layout), ChromaHeight(layout), chromaFrameWidth,
                                            chromaFrameHeight, chromaX, chromaY);
        std::vector<uint8_t> v = FramePlane(frame.v, ChromaWidth(layout), ChromaHeight(layout), chromaFrameWidth,
                                            chromaFrameHeight, chromaX, chromaY);
        th_ycbcr_buffer buffer;
        const int w = int(frameWidth), h = int(frameHeight), cw = int(chromaFrameWidth), ch = int(chromaFrameHeight);
        // The fields are width, height, stride and data; the stride equals the width because the
        // rows are packed without gaps.
        buffer[0] = {w, h, w, y.data()};
        buffer[1] = {cw, ch, cw, u.data()};
        buffer[2] = {cw, ch, cw, v.data()};
        th_encode_ycbcr_in(encoder, buffer);
        // Tells the encoder that no more pictures follow, so that the final packet carries the
        // end-of-stream mark.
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
        // Frame number count would fall on frame 0 again, so the clip loops without a jump. With
        // 24 frames the disc moves 15 degrees a frame.
        const double angle = 2.0 * M_PI * f / count;
        // The centre stays between 0.2 and 0.8 of each side and the radius is 0.18 of the shorter
        // one, so the disc never touches the border.
        const double cx = w * (0.5 + 0.3 * std::cos(angle)), cy = h * (0.5 + 0.3 * std::sin(angle));
        const double radius = std::min(w, h) * 0.18;
        for (uint32_t y = 0; y < layout.height; ++y) {
            for (uint32_t x = 0; x < layout.width; ++x) {
                const bool inDisc = std::hypot(x - cx, y - cy) < radius;
                // The background brightens downwards from 40 towards 160; in 64 rows, row 32 has
                // 100. The disc at 225 is brighter than all of it.
                frame.y[y * layout.width + x] = inDisc ? 225 : Clamp(40 + 120.0 * y / h);
            }
        }
        const uint32_t chromaWidth = ChromaWidth(layout), chromaHeight = ChromaHeight(layout);
        for (uint32_t y = 0; y < chromaHeight; ++y) {
            for (uint32_t x = 0; x < chromaWidth; ++x) {
                // u rises from 70 to the right and v falls from 190 downwards, each measured
                // against its own plane size, so the colours look alike in every chroma layout.
                frame.u[y * chromaWidth + x] = Clamp(70 + 120.0 * x / chromaWidth);
                frame.v[y * chromaWidth + x] = Clamp(190 - 100.0 * y / chromaHeight);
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
        // Starts from black with neutral chroma; only the luma is drawn below, so the mask stays
        // grey.
        YuvFrame frame = FlatFrame(layout, 16, 128, 128);
        // The radius swings between 0.15 and 0.45 of the shorter side. For 64 pixels and 24 frames
        // it is 19.2 at frame 0, 28.8 at frame 6 and 9.6 at frame 18.
        const double radius = std::min(w, h) * (0.3 + 0.15 * std::sin(2.0 * M_PI * f / count));
        for (uint32_t y = 0; y < layout.height; ++y) {
            for (uint32_t x = 0; x < layout.width; ++x) {
                const double edge = radius - std::hypot(x - w / 2, y - h / 2);
                // The distance inside the rim sets the brightness over 6 pixels: on the rim and
                // outside it is 16, 3 pixels inside it is 128, and from 6 pixels on it is 240.
                frame.y[y * layout.width + x] = Clamp(16 + 224.0 * std::clamp(edge / 6.0, 0.0, 1.0));
            }
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

}  // namespace TarnEngine::MediaTool
