#pragma once
// ZIP archives as mounted sources. FSCompressedSource serves an archive's
// entries under their stored paths; FSSingleFileCompressedSource serves an
// archive whose contents sit in top-level folders and looks every request up
// in each of those folders in turn.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/fs/FileSystem.h"
#include "engine/core/fs/ZipFormat.h"

namespace TarnEngine {

// Entry names are compared lower-cased (A to Z) with '/' separators.
class FSCompressedSource : public IFSSource {
public:
    // Opens the archive below the working folder and reads its directory once.
    // A missing or damaged archive leaves a source that finds nothing.
    FSCompressedSource(const WString& archiveName, const WString& name);

    // The entry's contents in memory, named with the path as given. Empty for
    // a missing, encrypted or damaged entry and for methods other than stored
    // and deflate; a zero-length entry comes back closed.
    Ref<StreamSourceCounted> Open(const WString& path) override;
    const WString& GetRoot() const override { return m_archiveName; }
    // The normalised path is an entry (a folder entry only when the path ends
    // with '/').
    bool Exists(const WString& path) override;
    const WString& GetName() const override { return m_name; }
    // The entries directly in the pattern's folder that match it.
    int List(const WString& pattern, std::vector<WString>* files, std::vector<WString>* folders) override;

    // The archive opened and its directory read.
    bool IsOpen() const { return static_cast<bool>(m_archive); }
    // Every entry's normalised name, in directory order.
    std::vector<WString> GetEntryNames() const;

    // Lower-cases A to Z, turns '\\' into '/' and "//" into "/".
    static WString NormalisePath(const WString& path);

private:
    bool ReadExactly(uint64_t offset, void* buffer, uint32_t count) const;
    bool ReadDirectory();
    bool FitsArchive(const Zip::CentralRecord& entry) const;
    bool ReadEntryData(const Zip::CentralRecord& entry, uint8_t* output) const;

    Ref<StreamSourceCounted> m_archive;
    uint64_t m_archiveSize = 0;
    WString m_archiveName;
    std::map<WString, Zip::CentralRecord> m_directory;
    WString m_name;
};

class FSSingleFileCompressedSource : public IFSSource {
public:
    FSSingleFileCompressedSource(const WString& archiveName, const WString& name);

    // The first of the top-level folders, in the directory's order, that has
    // the path.
    Ref<StreamSourceCounted> Open(const WString& path) override;
    const WString& GetRoot() const override { return m_archiveName; }
    bool Exists(const WString& path) override;
    const WString& GetName() const override { return m_name; }
    // The sum of the listings of the pattern in every top-level folder.
    int List(const WString& pattern, std::vector<WString>* files, std::vector<WString>* folders) override;

private:
    WString m_archiveName;
    WString m_name;
    std::unique_ptr<FSCompressedSource> m_inner;
    std::vector<WString> m_rootFolders;
};

}  // namespace TarnEngine
