#pragma once
// Small XML documents in the user's own folders ("System.prefs" and
// "Window.prefs" in the local application-data folder; the saved-games folder
// for the game's files). A file is UTF-16LE text after the mark FF FE; a
// protected file is a CRC-32 of the rest (little-endian) followed by the text
// padded with zero bytes to whole words and enciphered with XXTEA. Files are
// written to name + ".tmp", flushed and moved over the old file, so a failed
// write leaves the old file as it was. Loading accepts protected and plain
// files alike.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/base/Singleton.h"
#include "engine/core/base/StringT.h"
#include "engine/core/config/XmlNode.h"
#include "engine/core/fs/StreamCursor.h"

namespace TarnEngine {

struct PreferenceKey {
    uint8_t bytes[16] = {};
    bool operator==(const PreferenceKey&) const = default;
};

// The key that stored files are protected with unless configured otherwise:
// from the game's name as UTF-16LE bytes, starting at byte 16 and going round
// the name, the first 16 bytes that are not zero. An all-zero key for a name
// without such bytes.
PreferenceKey DerivePreferenceKey(const WString& gameName);

// The environment variable that replaces the key: 32 hexadecimal digits.
inline constexpr char kPreferenceKeyVariable[] = "TARN_PREFERENCE_KEY";
// The key from kPreferenceKeyVariable when it is set and well formed (a
// malformed value is logged), else the derived key.
PreferenceKey ConfiguredPreferenceKey(const WString& gameName);

class PreferenceFileStore : public Singleton<PreferenceFileStore> {
public:
    // The game's name selects the per-user folders; without a key the
    // configured key is used.
    explicit PreferenceFileStore(const WString& gameName, std::optional<PreferenceKey> key = std::nullopt);

    // The stored tree, or null when the file is missing, too short or does not
    // parse (protected first when its CRC matches, else as plain text).
    std::unique_ptr<XmlNode> Load(const WString& name, bool inLocalData);
    // Writes the tree, protected or plain; false when nothing was replaced.
    bool Save(const WString& name, bool inLocalData, const XmlNode& root, bool protect);
    // Deletes the file when the folder exists; no folder is created.
    void DeleteFile(const WString& name, bool inLocalData);
    // Appends the file's bytes to the buffer.
    bool ReadFile(const WString& name, bool inLocalData, ByteBuffer& buffer);
    // The buffer's remaining bytes become the file, through the ".tmp" file.
    bool WriteFile(const WString& name, bool inLocalData, ByteBuffer& data);

    // The file bytes Save writes for the tree.
    std::vector<uint8_t> Encode(const XmlNode& root, bool protect) const;
    // The tree of file bytes as Load reads them; name is for the log line.
    std::unique_ptr<XmlNode> Decode(const uint8_t* bytes, size_t size, const WString& name) const;

    const WString& GetGameName() const { return m_gameName; }

private:
    // The selected folder, looked up (made with create) until it is found once.
    const WString& GetFolder(bool inLocalData, bool create);
    // The name is a bare file name and its folder is available.
    bool ResolvePath(const WString& name, bool inLocalData, bool create, WString& path);

    WString m_gameName;
    PreferenceKey m_key;
    WString m_savedGamesFolder;
    WString m_localDataFolder;
};

}  // namespace TarnEngine
