// Reading a ~64 MB archive of stored and deflated entries through the file
// system, against inflating the same entries straight through zlib from the
// same file. Prints the best of several rounds of each, then the ratio.
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/core/fs/FileSystem.h"
#include "engine/core/fs/FsTestSupport.h"
#include "engine/core/fs/ZipFormat.h"
#include "engine/core/fs/ZipSource.h"
#include "engine/platform/FileIo.h"

using namespace TarnEngine;
using Testing::Bytes;

namespace {

// Each entry is a quarter of a megabyte, so a pass yields 460 / 4 = 115 MB of output. The 230
// stored entries alone take 57.5 MB of the archive; the deflated text makes up the rest.
constexpr int kEntries = 460;
constexpr size_t kEntrySize = 256 * 1024;
constexpr int kRounds = 5;

// Even entries are stored noise; odd ones are deflated text from a small
// vocabulary, which compresses about as well as the game's XML and scripts.
Bytes EntryData(int index, std::mt19937& random) {
    static const char* const words[] = {"<Movie ", "name=\"", "frame ", "label ", "</Movie>\n", "x=\"12\" ",
                                        "y=\"340\" ", "OnUpdate", "function ", "end\n", "local ", "= 0\n"};
    Bytes data;
    data.reserve(kEntrySize);
    // The noise goes in byte by byte and stops exactly at the entry size.
    if (index % 2 == 0) {
        while (data.size() < kEntrySize) data.push_back(static_cast<uint8_t>(random()));
    } else {
        while (data.size() < kEntrySize) {
            std::string word = words[random() % std::size(words)];
            data.insert(data.end(), word.begin(), word.end());
        }
        // The last word can run past the end by up to eight bytes, as the longest words have nine.
        // The cut makes every entry the same size, which the shared read buffer in main relies on.
        data.resize(kEntrySize);
    }
    return data;
}

std::string EntryName(int index) { return "bench/entry" + std::to_string(index) + ".bin"; }

// The central records, read once outside the timing.
std::vector<Zip::CentralRecord> ReadDirectory(const Bytes& archive) {
    std::vector<Zip::CentralRecord> records;
    // The end record is looked for only in the archive's last bytes, so this works for an archive
    // without a trailing comment. If it does not parse, the list comes back empty.
    std::optional<Zip::EndRecord> record = Zip::ParseEndRecord(archive.data() + archive.size() - Zip::kEndRecordSize);
    if (!record) return records;
    uint32_t offset = record->directoryOffset;
    for (int i = 0; i < record->totalEntries; ++i) {
        Zip::CentralRecord entry = Zip::ParseCentralRecord(archive.data() + offset);
        records.push_back(entry);
        // Central records vary in length: the name, extra field and comment follow the fixed part,
        // and leaving one out would put the next parse in the middle of a record.
        offset += Zip::kCentralRecordSize + entry.nameLength + entry.extraLength + entry.commentLength;
    }
    return records;
}

template <class F>
double BestMilliseconds(F run) {
    // The start value is larger than any real time, so the first round always replaces it. Taking
    // the minimum drops rounds slowed by a cold file cache or by other work on the machine.
    double best = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        run();
        std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

}  // namespace

int main() {
    Testing::ScratchFolder folder;
    // The fixed seed gives the same entries on every run. All entries draw from this one generator
    // in turn, so changing their order or number changes the contents too.
    std::mt19937 random(7);
    Testing::ZipWriter writer;
    for (int i = 0; i < kEntries; ++i) {
        Testing::ZipWriter::Entry entry;
        entry.name = EntryName(i);
        entry.data = EntryData(i, random);
        // Zip's method numbers: 0 is stored, 8 is deflated. The parity must match the one in
        // EntryData, or the noise would be deflated and the text stored.
        entry.method = i % 2 == 0 ? 0 : 8;
        writer.Add(std::move(entry));
    }
    Bytes archive = writer.Build();
    folder.Write("bench.dat", archive);
    std::vector<Zip::CentralRecord> records = ReadDirectory(archive);
    std::printf("archive %.1f MB, %d entries, %.1f MB uncompressed\n", archive.size() / 1048576.0, kEntries,
                kEntries * kEntrySize / 1048576.0);

    FileSystemManager files;
    files.AddSource(new FSCompressedSource(u"bench.dat", u"Bench"));
    std::vector<uint8_t> sink(kEntrySize);
    // Both passes add each entry's size and middle byte, and the sum is printed, so the reads have
    // a visible result and cannot be optimised away.
    uint64_t checksum = 0;

    double ours = BestMilliseconds([&] {
        for (int i = 0; i < kEntries; ++i) {
            // Building the name and opening the stream count in the time, while the raw pass takes
            // its offsets from records parsed beforehand.
            Ref<StreamSourceCounted> stream = files.Open(FromUtf8(EntryName(i)));
            uint32_t read = 0;
            stream->ReadAt(0, sink.data(), static_cast<uint32_t>(sink.size()), &read);
            checksum += read + sink[read / 2];
        }
    });

    // One handle, opened outside the timing, serves all the raw rounds.
    Platform::File file;
    file.Open((folder.Path() / "bench.dat").string(), Platform::File::Mode::Read);
    double raw = BestMilliseconds([&] {
        for (const Zip::CentralRecord& record : records) {
            uint8_t header[Zip::kLocalHeaderSize];
            file.ReadAt(record.localHeaderOffset, header, sizeof header, nullptr);
            std::optional<Zip::LocalHeader> local = Zip::ParseLocalHeader(header);
            // The data start comes from the local header's own name and extra lengths, which may
            // differ from the central record's. For "bench/entry0.bin" at offset 0 without an
            // extra field it is 30 + 16 = 46. Widening first keeps the sum from wrapping at 32
            // bits.
            uint64_t data = uint64_t{record.localHeaderOffset} + sizeof header + local->nameLength + local->extraLength;
            std::vector<uint8_t> output(record.uncompressedSize);
            if (record.method == 0) {
                file.ReadAt(data, output.data(), output.size(), nullptr);
            } else {
                std::vector<uint8_t> compressed(record.compressedSize);
                file.ReadAt(data, compressed.data(), compressed.size(), nullptr);
                z_stream stream{};
                // Negative window bits select raw deflate data, since zip entries carry no zlib
                // header or trailer.
                inflateInit2(&stream, -MAX_WBITS);
                stream.next_in = compressed.data();
                stream.avail_in = static_cast<uInt>(compressed.size());
                stream.next_out = output.data();
                stream.avail_out = static_cast<uInt>(output.size());
                // One call is enough because the whole input is present and the output buffer has
                // the full uncompressed size.
                inflate(&stream, Z_FINISH);
                inflateEnd(&stream);
            }
            checksum += output.size() + output[output.size() / 2];
        }
    });

    std::printf("file system read: %.2f ms per pass\n", ours);
    std::printf("raw zlib inflate: %.2f ms per pass\n", raw);
    std::printf("checksum %llu\n", static_cast<unsigned long long>(checksum));
    // Above 1 the file system is slower than the raw reads: 120 ms against 100 ms prints 1.200.
    std::printf("ratio zip_read_vs_raw_inflate %.3f\n", ours / raw);
    return 0;
}
