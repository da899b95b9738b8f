/*
 * Keeps XML preference trees as files in one of two per-game folders, either as plain UTF-16 text
 * or enciphered behind a checksum. Save runs Encode and then WriteFile; Load runs ReadFile and
 * then Decode, which works out from the bytes which form it has. Every access by name first passes
 * ResolvePath, which checks the name and finds the folder. The key is fixed at construction, so a
 * protected file can be read back only by a store holding the same key.
 */
#include "engine/core/config/PreferenceFileStore.h"

#include <zlib.h>

#include <algorithm>

#include "engine/core/config/ConfigLog.h"
#include "engine/core/config/SpecialFolders.h"
#include "engine/core/fs/FileSystem.h"
#include "engine/core/fs/LittleEndian.h"
#include "engine/core/fs/Paths.h"
#include "engine/core/fs/Xxtea.h"
#include "engine/platform/Environment.h"

namespace TarnEngine {
namespace {

constexpr size_t kKeyStart = 16;

uint32_t Crc32(const uint8_t* bytes, size_t size) {
    return static_cast<uint32_t>(crc32(0, bytes, static_cast<uInt>(size)));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // Setting bit 0x20 turns 'A' to 'F' into lower case, so one range test serves both.
    char lower = static_cast<char>(c | 0x20);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// All or nothing: a wrong length or one bad digit gives no key. Each pair forms one byte, high
// digit first, so "1F" gives 31.
std::optional<PreferenceKey> KeyFromHex(const std::string& text) {
    PreferenceKey key;
    if (text.size() != 2 * sizeof key.bytes) return std::nullopt;
    for (size_t i = 0; i < sizeof key.bytes; ++i) {
        int high = HexDigit(text[2 * i]);
        int low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        key.bytes[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return key;
}

// A bare file name: it can name nothing outside its folder.
bool IsBareFileName(const WString& name) {
    return !name.empty() && IsPlainRelativeName(name) && name.find_first_of(u"\\/") == WString::npos;
}

// The cipher works on whole 32-bit words: 5 bytes grow to 8, and 8 stay 8.
void PadToWords(std::vector<uint8_t>& bytes) { bytes.resize((bytes.size() + 3) / 4 * 4, 0); }

}  // namespace

// Protected files depend on this exact derivation; changing it makes those saved under a derived
// key undecipherable.
PreferenceKey DerivePreferenceKey(const WString& gameName) {
    std::vector<uint8_t> bytes;
    for (char16_t unit : gameName) {
        bytes.push_back(static_cast<uint8_t>(unit));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    PreferenceKey key;
    // Also true for an empty name. Without this exit the loop below would divide by zero or search
    // forever for a non-zero byte.
    if (std::all_of(bytes.begin(), bytes.end(), [](uint8_t byte) { return byte == 0; })) return key;
    size_t taken = 0;
    for (size_t offset = kKeyStart; taken < sizeof key.bytes; ++offset) {
        // The bytes are walked in a circle with zeros skipped. "AB" is 41 00 42 00, and offset 16
        // falls on its first byte, so the key repeats 41 42.
        uint8_t byte = bytes[offset % bytes.size()];
        if (byte != 0) key.bytes[taken++] = byte;
    }
    return key;
}

PreferenceKey ConfiguredPreferenceKey(const WString& gameName) {
    // A well-formed key from the environment wins over the derived one; a malformed one is
    // reported and then treated as if absent.
    std::string configured = Platform::GetEnvironmentText(kPreferenceKeyVariable);
    if (configured.empty()) return DerivePreferenceKey(gameName);
    if (std::optional<PreferenceKey> key = KeyFromHex(configured)) return *key;
    LogConfig("ignored a preference key that is not 32 hexadecimal digits", FromUtf8(kPreferenceKeyVariable));
    return DerivePreferenceKey(gameName);
}

PreferenceFileStore::PreferenceFileStore(const WString& gameName, std::optional<PreferenceKey> key)
    : m_gameName(gameName), m_key(key ? *key : ConfiguredPreferenceKey(gameName)) {}

// A folder once found is kept for later calls, while an empty answer is not, so the next call asks
// again.
const WString& PreferenceFileStore::GetFolder(bool inLocalData, bool create) {
    WString& folder = inLocalData ? m_localDataFolder : m_savedGamesFolder;
    if (folder.empty()) {
        folder = inLocalData ? GetLocalDataFolder(m_gameName, create) : GetSavedGamesFolder(m_gameName, create);
    }
    return folder;
}

// path is set only on success. Success also means a FileSystemManager exists, which is why the
// callers use its instance without testing it.
bool PreferenceFileStore::ResolvePath(const WString& name, bool inLocalData, bool create, WString& path) {
    if (!IsBareFileName(name)) {
        LogConfig("refused a preference file name", name);
        return false;
    }
    const WString& folder = GetFolder(inLocalData, create);
    if (folder.empty() || !FileSystemManager::GetInstance()) return false;
    path = folder + name;
    return true;
}

std::unique_ptr<XmlNode> PreferenceFileStore::Load(const WString& name, bool inLocalData) {
    ByteBuffer buffer;
    if (!ReadFile(name, inLocalData, buffer)) return nullptr;
    return Decode(buffer.Bytes().data(), buffer.Bytes().size(), name);
}

// The result tells whether the file was written; the tree itself is not changed.
bool PreferenceFileStore::Save(const WString& name, bool inLocalData, const XmlNode& root, bool protect) {
    ByteBuffer buffer;
    buffer.Bytes() = Encode(root, protect);
    return WriteFile(name, inLocalData, buffer);
}

void PreferenceFileStore::DeleteFile(const WString& name, bool inLocalData) {
    WString path;
    // Passes false for create, as a deletion has no need of a new folder.
    if (ResolvePath(name, inLocalData, false, path)) FileSystemManager::GetInstance()->DeleteFile(path);
}

bool PreferenceFileStore::ReadFile(const WString& name, bool inLocalData, ByteBuffer& buffer) {
    WString path;
    if (!ResolvePath(name, inLocalData, true, path)) return false;
    StreamCursor file = FileSystemManager::GetInstance()->OpenCursor(path);
    return file.IsOpen() && buffer.CopyFrom(file);
}

bool PreferenceFileStore::WriteFile(const WString& name, bool inLocalData, ByteBuffer& data) {
    WString path;
    if (!ResolvePath(name, inLocalData, true, path)) return false;
    if (!FileSystemManager::GetInstance()->WriteReplacing(path, data.DataAtRead(), data.GetRemaining())) return false;
    // Only a successful write consumes the data; after a failure the read position is unchanged
    // and the same buffer can be written again.
    data.SetReadPosition(data.GetSize());
    return true;
}

std::vector<uint8_t> PreferenceFileStore::Encode(const XmlNode& root, bool protect) const {
    // The UTF-16 little-endian byte order mark; the loop stores each unit low byte first to match,
    // whatever the machine's own order.
    std::vector<uint8_t> text = {0xFF, 0xFE};
    for (char16_t unit : root.ToString()) {
        text.push_back(static_cast<uint8_t>(unit));
        text.push_back(static_cast<uint8_t>(unit >> 8));
    }
    if (!protect) return text;
    PadToWords(text);
    XxteaEncipher(text.data(), text.size() / 4, XxteaKeyFromBytes(m_key.bytes));
    std::vector<uint8_t> file(4);
    // The checksum covers the enciphered bytes, padding included, so Decode can test it before
    // deciphering. Four units of text make 10 bytes with the mark, 12 when padded and 16 in the
    // file.
    StoreLE32(file.data(), Crc32(text.data(), text.size()));
    file.insert(file.end(), text.begin(), text.end());
    return file;
}

std::unique_ptr<XmlNode> PreferenceFileStore::Decode(const uint8_t* bytes, size_t size, const WString& name) const {
    // The checksum takes four bytes, so anything this short has no content and may be too short
    // for the read below.
    if (size <= 4) {
        LogConfig("preference file too short", name);
        return nullptr;
    }
    if (Crc32(bytes + 4, size - 4) == LoadLE32(bytes)) {
        // Deciphering works in place, so it gets a copy; the original bytes are still needed if
        // the result does not parse and the plain reading is tried.
        std::vector<uint8_t> text(bytes + 4, bytes + size);
        PadToWords(text);
        XxteaDecipher(text.data(), text.size() / 4, XxteaKeyFromBytes(m_key.bytes));
        if (std::unique_ptr<XmlNode> root = ParseXmlBytes(text.data(), text.size(), false, name)) return root;
    }
    // A file whose check fails may be plain text, such as one written by hand.
    return ParseXmlBytes(bytes, size, false, name);
}

}  // namespace TarnEngine
