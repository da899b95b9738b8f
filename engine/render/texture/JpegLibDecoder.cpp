#include "engine/render/texture/JpegLibDecoder.h"

#include "engine/render/texture/ImageLimits.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE
#include <cstring>
#include <new>

#include <jpeglib.h>
// jerror.h after jpeglib.h, which it needs.
#include <jerror.h>

namespace TarnEngine {

namespace {

// A progressive file may hold any number of scans, and each one passes over
// the whole image: beyond this many the file is refused rather than decoded
// for minutes.
constexpr int MaxScans = 500;

// Everything below is plain C data: libjpeg leaves a failed decode by
// longjmp, which must not skip a destructor.
struct Job {
    jpeg_error_mgr errors;  // first, so that the library's error pointer is the job
    jpeg_source_mgr source;
    jpeg_progress_mgr progress;
    jmp_buf failure;
    const uint8_t* bytes;
    size_t length;
    bool handedOver;
    uint8_t* rgb;
    uint32_t width;
    uint32_t height;
};

Job* JobOf(j_common_ptr cinfo) { return reinterpret_cast<Job*>(cinfo->err); }

// Replaces the library's default, which ends the process.
void FailDecode(j_common_ptr cinfo) { std::longjmp(JobOf(cinfo)->failure, 1); }

// Warnings about corrupt data are not printed; the decode goes on.
void IgnoreMessage(j_common_ptr) {}

void IgnoreSource(j_decompress_ptr) {}

// The whole file is handed over at once. Asking again means the data ended
// before the image did: that fails the decode, where reporting "no data yet"
// would make the library wait for more forever.
boolean FillInput(j_decompress_ptr cinfo) {
    Job* job = JobOf(reinterpret_cast<j_common_ptr>(cinfo));
    if (job->handedOver || job->length == 0) ERREXIT(cinfo, JERR_INPUT_EOF);
    job->handedOver = true;
    cinfo->src->next_input_byte = job->bytes;
    cinfo->src->bytes_in_buffer = job->length;
    return TRUE;
}

// Skipping past the end leaves nothing, so the next read fails.
void SkipInput(j_decompress_ptr cinfo, long count) {
    jpeg_source_mgr* source = cinfo->src;
    if (count <= 0) return;
    const size_t skipped = std::min(size_t(count), source->bytes_in_buffer);
    source->next_input_byte += skipped;
    source->bytes_in_buffer -= skipped;
}

void LimitScans(j_common_ptr cinfo) {
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > MaxScans) cinfo->err->error_exit(cinfo);
}

bool Refuse(jpeg_decompress_struct* cinfo) {
    jpeg_destroy_decompress(cinfo);
    return false;
}

// Decodes into job->rgb. The frame holds only C data and the library's
// structures, so a longjmp out of the library lands here safely.
bool DecodeWithLibrary(Job* job, jpeg_decompress_struct* cinfo) {
    cinfo->err = jpeg_std_error(&job->errors);
    job->errors.error_exit = FailDecode;
    job->errors.output_message = IgnoreMessage;
    if (setjmp(job->failure)) {
        jpeg_destroy_decompress(cinfo);
        delete[] job->rgb;
        job->rgb = nullptr;
        return false;
    }
    // The library checks that it is the version these headers describe.
    jpeg_CreateDecompress(cinfo, JPEG_LIB_VERSION, sizeof(struct jpeg_decompress_struct));

    job->source.init_source = IgnoreSource;
    job->source.fill_input_buffer = FillInput;
    job->source.skip_input_data = SkipInput;
    job->source.resync_to_restart = jpeg_resync_to_restart;
    job->source.term_source = IgnoreSource;
    cinfo->src = &job->source;
    job->progress.progress_monitor = LimitScans;
    cinfo->progress = &job->progress;

    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return Refuse(cinfo);
    if (cinfo->image_width > ImageMaxSide || cinfo->image_height > ImageMaxSide) return Refuse(cinfo);
    jpeg_calc_output_dimensions(cinfo);
    if (cinfo->output_components != 3) return Refuse(cinfo);

    jpeg_start_decompress(cinfo);
    const size_t rowBytes = size_t(cinfo->output_width) * 3;
    job->rgb = new (std::nothrow) uint8_t[rowBytes * cinfo->output_height];
    if (!job->rgb) return Refuse(cinfo);
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = job->rgb + size_t(cinfo->output_scanline) * rowBytes;
        // The source never suspends, so every call yields a row or fails.
        jpeg_read_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_decompress(cinfo);
    job->width = cinfo->output_width;
    job->height = cinfo->output_height;
    jpeg_destroy_decompress(cinfo);
    return true;
}

}  // namespace

bool JpegLibDecode(const uint8_t* bytes, size_t length, JpegLibImage& image) {
    Job job{};
    job.bytes = bytes;
    job.length = length;
    jpeg_decompress_struct cinfo{};  // cleared, so that destroying it after an early failure frees nothing
    if (!DecodeWithLibrary(&job, &cinfo)) return false;
    image.width = job.width;
    image.height = job.height;
    image.rgb.reset(job.rgb);
    return true;
}

}  // namespace TarnEngine
