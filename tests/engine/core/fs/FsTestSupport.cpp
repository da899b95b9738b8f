/*
 * Supplies the file system tests with a temporary working folder, an in-memory zip builder and a
 * function that seals a payload. Build writes the local records and the central directory side by
 * side, then joins them and adds the end record; entry settings can falsify sizes, CRC or
 * compressed data to produce damaged archives. Numbers are written low byte first through the same
 * small helpers in both the archives and the sealed files. The scratch folder changes the current
 * directory of the whole process, so overlapping instances must be destroyed in reverse order.
 */
#include "FsTestSupport.h"

#include <zlib.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>


namespace TarnEngine::Testing {
namespace {

// Only the low 16 bits are written; higher bits are dropped without an error.
void Put16(Bytes& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// The low half goes first, so 0x04034b50 becomes the bytes 50 4b 03 04.
void Put32(Bytes& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void PutBytes(Bytes& out, const Bytes& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

}  // namespace

Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::string ToText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// --- ScratchFolder ---

ScratchFolder::ScratchFolder() {
    // The counter separates folders made within one process, and the random number separates
    // processes running at the same time.
    static std::atomic<int> counter{0};
    std::random_device random;
    m_path = std::filesystem::temp_directory_path() /
             ("quarnel-fs-" + std::to_string(random()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(m_path);
    // Must be read before the switch below, since the destructor returns to it.
    m_previous = std::filesystem::current_path();
    std::filesystem::current_path(m_path);
}

ScratchFolder::~ScratchFolder() {
    // The error codes keep these calls from throwing, because an exception leaving a destructor
    // ends the program.
    std::error_code ignored;
    // Leaves the folder before deleting it, as some platforms refuse to remove a current
    // directory.
    std::filesystem::current_path(m_previous, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

void ScratchFolder::Write(const std::string& relative, const Bytes& bytes) const {
    std::filesystem::path target = m_path / relative;
    std::filesystem::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in an error state, so this one check covers opening and
    // writing.
    if (!out) throw std::runtime_error("cannot write " + target.string());
}

// A missing file gives the same empty result as an empty one; use Has to tell them apart.
Bytes ScratchFolder::Read(const std::string& relative) const {
    std::ifstream in(m_path / relative, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ScratchFolder::Has(const std::string& relative) const { return std::filesystem::exists(m_path / relative); }

// Ends in a slash so that callers can append a relative path directly.
WString ScratchFolder::EnginePath() const { return FromUtf8(m_path.string() + "/"); }

// --- ZipWriter ---

ZipWriter& ZipWriter::Add(Entry entry) {
    m_entries.push_back(std::move(entry));
    return *this;
}

ZipWriter& ZipWriter::Add(const std::string& name, const std::string& text, uint16_t method) {
    Entry entry;
    entry.name = name;
    entry.data = ToBytes(text);
    entry.method = method;
    return Add(std::move(entry));
}

// A folder is an empty stored entry. The caller must supply the closing slash in the name, as
// nothing adds it here.
ZipWriter& ZipWriter::AddFolder(const std::string& name) { return Add(name, "", 0); }

ZipWriter& ZipWriter::Comment(uint16_t length) {
    m_commentLength = length;
    return *this;
}

Bytes ZipWriter::Build() const {
    Bytes archive;
    Bytes directory;
    for (const Entry& entry : m_entries) {
        Bytes stored = entry.method == 8 ? Deflate(entry.data) : entry.data;
        // Sets both block type bits in the first deflate byte, giving the reserved type 3, which
        // an inflater has to reject.
        if (entry.reservedBlockType && !stored.empty()) stored[0] |= 0x06;
        // The cut is capped at the data size; otherwise the unsigned subtraction would wrap to a
        // huge length.
        stored.resize(stored.size() - std::min<size_t>(entry.cutCompressed, stored.size()));
        // Taken over the original data, as the zip format demands, so damaging the compressed
        // bytes doesn't change it.
        uint32_t crc = static_cast<uint32_t>(crc32(0, entry.data.data(), static_cast<uInt>(entry.data.size())));
        if (entry.wrongCrc) crc ^= 0x5A5A5A5A;
        // A negative setting means the real size; other values are written as given, even if they
        // are wrong.
        uint32_t size = entry.uncompressedSize < 0 ? static_cast<uint32_t>(entry.data.size())
                                                   : static_cast<uint32_t>(entry.uncompressedSize);
        uint32_t storedSize = entry.compressedSize < 0 ? static_cast<uint32_t>(stored.size())
                                                       : static_cast<uint32_t>(entry.compressedSize);
        // Read before the local header is written, because the directory entry must point to that
        // header's start.
        uint32_t offset = static_cast<uint32_t>(archive.size());

        Put32(archive, 0x04034b50);
        Put16(archive, 20);
        Put16(archive, entry.flags);
        Put16(archive, entry.method);
        Put32(archive, 0);
        Put32(archive, crc);
        Put32(archive, storedSize);
        Put32(archive, size);
        Put16(archive, static_cast<uint32_t>(entry.name.size()));
        Put16(archive, 0);
        PutBytes(archive, ToBytes(entry.name));
        // The bytes go in at their real length, even when the header above claims another size.
        PutBytes(archive, stored);

        Put32(directory, 0x02014b50);
        Put16(directory, 20);
        Put16(directory, 20);
        Put16(directory, entry.flags);
        Put16(directory, entry.method);
        Put32(directory, 0);
        Put32(directory, crc);
        Put32(directory, storedSize);
        Put32(directory, size);
        Put16(directory, static_cast<uint32_t>(entry.name.size()));
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put32(directory, 0);
        Put32(directory, offset);
        PutBytes(directory, ToBytes(entry.name));
    }
    // Must be taken before the directory is appended, while the archive still ends where the
    // directory will begin.
    uint32_t directoryOffset = static_cast<uint32_t>(archive.size());
    PutBytes(archive, directory);
    Put32(archive, 0x06054b50);
    Put16(archive, 0);
    Put16(archive, 0);
    Put16(archive, static_cast<uint32_t>(m_entries.size()));
    Put16(archive, static_cast<uint32_t>(m_entries.size()));
    Put32(archive, static_cast<uint32_t>(directory.size()));
    Put32(archive, directoryOffset);
    Put16(archive, m_commentLength);
    // The filler has exactly the length written just above, so the comment ends with the file.
    archive.resize(archive.size() + m_commentLength, 'c');
    return archive;
}

Bytes Deflate(const Bytes& data) {
    z_stream stream{};
    // Negative window bits produce raw deflate data without the zlib header and checksum, which is
    // what zip entries contain.
    if (deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // deflateBound gives the worst-case size, so a single call with Z_FINISH can complete the
    // stream.
    Bytes out(deflateBound(&stream, static_cast<uLong>(data.size())));
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    // Frees the zlib state before the result is checked, so the exception below doesn't leak it.
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("deflate");
    return out;
}

Bytes Seal(const Bytes& payload, const XxteaKey& cipherKey) {
    Bytes sealed = payload;
    // Rounds up to whole 32-bit words with zero bytes: 5 becomes (5 + 3) / 4 * 4 = 8, and 8 stays
    // 8.
    sealed.resize((payload.size() + 3) / 4 * 4, 0);
    XxteaEncipher(sealed.data(), sealed.size() / 4, cipherKey);
    uint32_t length = static_cast<uint32_t>(payload.size());
    // Comes after the enciphering, so the CRC covers the enciphered bytes. It stops at the payload
    // length and leaves out the rest of the last word.
    uint32_t crc = static_cast<uint32_t>(crc32(0, sealed.data(), length));
    for (int i = 0; i < 4; ++i) Put32(sealed, i % 2 == 0 ? cipherKey[i] - crc : cipherKey[i] + crc);
    Put32(sealed, length);
    Put32(sealed, crc);
    // The sum wraps at 32 bits, and a reader has to compare it the same way.
    Put32(sealed, length + crc);
    return sealed;
}

}  // namespace TarnEngine::Testing
