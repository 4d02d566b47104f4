// Installation files damaged on purpose: the sample application packed by
// ks-pack, then one section replaced by crafted bytes. The file is put back
// together, trailer and all, by the packager's own AssembleInstallFile.
#pragma once

#include "package/SectionTrailer.h"
#include "tests/common/TempDir.h"
#include "tools/ks-pack/InstallFileWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace crafted {

inline const std::string kSampleManifest = std::string(KS_SOURCE_DIR) + "/samples/shop/manifest.json";

// The sections of the installation file at `path`; an installer program, if
// the file carries one, stays with the launcher.
inline InstallFileSections ReadSections(const std::string& path) {
    const std::string bytes = ReadFile(path);
    SectionTrailer trailer(path);
    EXPECT_TRUE(trailer.Read()) << path;
    const auto part = [&bytes](int64_t offset, int64_t size) {
        return bytes.substr(static_cast<size_t>(offset), static_cast<size_t>(size));
    };
    InstallFileSections sections;
    sections.launcher = part(0, trailer.descriptionOffset());
    sections.description = part(trailer.descriptionOffset(), trailer.descriptionSize());
    sections.archive = part(trailer.archiveOffset(), trailer.archiveSize());
    sections.texts = part(trailer.textsOffset(), trailer.textsSize());
    return sections;
}

inline void WriteInstallFile(const std::string& path, const InstallFileSections& sections) {
    std::string file, error;
    ASSERT_TRUE(AssembleInstallFile(sections, file, error)) << error;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(file.data(), static_cast<std::streamsize>(file.size()));
}

// The sample application as ks-pack packs it, behind a stand-in launcher.
inline InstallFileSections SampleSections(const TempDir& dir) {
    const std::string launcher = dir.Write("launcher", std::string(3000, 'L'));
    const std::string packed = dir / "sample.bin";
    std::string error;
    EXPECT_TRUE(PackInstallFile({kSampleManifest, packed, launcher, ""}, error)) << error;
    return ReadSections(packed);
}

}  // namespace crafted
