/*
 * Gives each fuzz process a private temporary folder, made on first use by ScratchFolder and
 * removed when its static owner is destroyed at exit, and writes inputs and installation files
 * with a trailer into it. Any failure to make the folder or write a file aborts the process, since
 * no input can be tried without its files.
 */
#include "fuzz/FuzzScratch.h"

#include "package/SectionTrailer.h"
#include "platform/FileDescriptor.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace fuzz {

namespace {

class PrivateFolder {
public:
    PrivateFolder() {
        const char* tmp = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset; mkdtemp replaces the six X characters in place, so the
        // pattern then holds the name of the folder it made.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ks-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            std::perror("ks-fuzz: mkdtemp");
            std::abort();
        }
        path_ = pattern;
    }
    ~PrivateFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

void WriteOrAbort(const std::string& path, std::string_view bytes) {
    if (!platform::WriteWholeFile(path, bytes)) {
        std::perror(("ks-fuzz: " + path).c_str());
        std::abort();
    }
}

void PutLittleEndian32(std::string& out, uint32_t value) {
    // Least significant byte first: 0x01020304 is written as the bytes 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>(value >> shift));
}

}  // namespace

const std::string& ScratchFolder() {
    static const PrivateFolder folder;
    return folder.Path();
}

std::string WriteInputFile(std::string_view bytes) {
    const std::string path = ScratchFolder() + "/input";
    WriteOrAbort(path, bytes);
    return path;
}

std::string WriteInstallFileWithSection(std::string_view section, int index) {
    // The trailer holds the start of the launcher and of sections 1 to 3;
    // section 3 runs up to the trailer.
    const auto size = static_cast<uint32_t>(section.size());
    // A section ends where the next starts. Example, a 100-byte section as index 2: starts {0, 0,
    // 0, 100}, so section 1 is empty, section 2 spans 0 to 100 and section 3 is empty from 100 up
    // to the trailer.
    const uint32_t starts[4] = {0, 0, index == 1 ? size : 0, index == 3 ? 0 : size};
    std::string file(section);
    for (uint32_t start : starts)
        PutLittleEndian32(file, start);
    static_assert(SectionTrailer::kTrailerSize == 16);
    const std::string path = ScratchFolder() + "/install-file";
    WriteOrAbort(path, file);
    return path;
}

std::string FreshOutputFolder() {
    const std::string path = ScratchFolder() + "/out/";
    std::error_code ec;
    // Clearing before creating gives each input an empty folder; create_directories overwrites ec,
    // so only its failure aborts.
    fs::remove_all(path, ec);
    fs::create_directories(path, ec);
    if (ec) {
        std::fprintf(stderr, "ks-fuzz: %s: %s\n", path.c_str(), ec.message().c_str());
        std::abort();
    }
    return path;
}

}  // namespace fuzz
