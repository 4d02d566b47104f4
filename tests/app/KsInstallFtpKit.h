// ks-install --ftp run by a test: the sample package (with manifest changes)
// packed into an installation file, the run with the password and private
// folders in its environment, and what it printed and logged.
#pragma once

#include "engine/InstallSettings.h"
#include "tests/common/FileTree.h"
#include "tests/common/Run.h"
#include "tests/common/TempDir.h"
#include "tests/common/VendorSite.h"
#include "tools/ks-pack/InstallFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include <nlohmann/json.hpp>

namespace ksinstall {

namespace fs = std::filesystem;

inline const std::string kKsInstall = std::string(KS_BINARY_DIR) + "/bin/ks-install";
inline const fs::path kSampleApp = fs::path(KS_SOURCE_DIR) / "samples/shop/app";

struct Outcome {
    int status;
    std::string out;
    std::string err;
    std::string log;
};

// The names in a folder, sorted.
inline std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FtpRunTest : public testing::Test {
protected:
    // The sample package with `changes` laid over its manifest and
    // `extraFiles` (path below the application folder, content) added.
    std::string Pack(std::string name, const nlohmann::json& changes = nlohmann::json::object(),
                     const std::map<std::string, std::string>& extraFiles = {}) {
        std::replace(name.begin(), name.end(), ' ', '-');
        const fs::path sample = work.path() / name;
        fs::copy(fs::path(KS_SOURCE_DIR) / "samples/shop", sample, fs::copy_options::recursive);
        for (const auto& [path, content] : extraFiles)
            std::ofstream(sample / "app" / path, std::ios::binary) << content;
        nlohmann::json manifest = nlohmann::json::parse(ReadFile(sample / "manifest.json"));
        manifest.update(changes);
        std::ofstream(sample / "manifest.json", std::ios::trunc) << manifest.dump();
        const std::string installFile = work / (name + ".bin");
        std::string error;
        EXPECT_TRUE(PackInstallFile({(sample / "manifest.json").string(), installFile, work.Write("launcher", "L"),
                                     "", std::string(KS_SOURCE_DIR) + "/server-scripts"},
                                    error))
            << error;
        return installFile;
    }

    Outcome Install(const InstallSettings& account, const std::string& installFile, const std::string& options) {
        const std::string errFile = work / "stderr.txt";
        const RunResult r = RunCommand(Environment(account) + " " + runner + kKsInstall + " --ftp " + Address(account) + " " +
                                       installFile + " " + options + " </dev/null 2>'" + errFile + "'");
        return {r.status, r.output, ReadFile(errFile), LogOf(r.output)};
    }

    std::string Environment(const InstallSettings& account) const {
        return "KS_FTP_PASSWORD='" + account.ftpPassword + "' XDG_CACHE_HOME='" + (work / "cache") +
               "' XDG_CONFIG_HOME='" + (work / "config") + "'";
    }

    static std::string Address(const InstallSettings& account) {
        return "ftp://" + account.ftpUser + "@" + account.ftpHost + ":" + std::to_string(account.ftpPort) + "/" +
               account.ftpDir;
    }

    // `ks-install --list`: identifier, place, version and stage of each
    // remembered installation, one a line.
    std::string List(const std::string& installFile) const {
        return RunCommand(Environment({}) + " " + kKsInstall + " --list " + installFile).output;
    }

    static std::string FirstIdentifier(const std::string& list) { return list.substr(0, list.find('\t')); }

    static std::string LogOf(const std::string& output) {
        std::smatch logLine;
        if (std::regex_search(output, logLine, std::regex("Log: (.*)\n$")))
            return ReadFile(logLine[1].str());
        return "";
    }

    std::string runner;  // put before the program, e.g. "timeout 300 "
    TempDir work;
    VendorSite vendor;
    ScopedVendorSite vendorAddresses{vendor};
};

}  // namespace ksinstall
