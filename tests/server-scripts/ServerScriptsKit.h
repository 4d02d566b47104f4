// Helpers shared by the server-script tests: a package folder put on a
// WebHost over FTP the way the installer lays it out, and the local PHP's
// own answers to compare the web server's with.
#pragma once

#include "tests/common/HttpGet.h"
#include "tests/common/LoopbackWebServer.h"
#include "tests/common/Run.h"
#include "transport/CurlClient.h"
#include "transport/FtpUrls.h"

#include <filesystem>
#include <string>
#include <vector>

inline constexpr const char* kWorkFolder = "kvx-work-dir-1";
inline constexpr const char* kSetupKey = "5f0c3a9e1b7d42c8a6e0f19b3d5c7a21";
inline constexpr const char* kServerScripts[] = {"ks-ping.php", "ks-util.php", "ks-setup.php", "ks-loader-test.php"};

// What `php -r 'echo EXPRESSION;'` prints: the command-line PHP runs on the
// same machine as the web server's.
inline std::string PhpCli(const std::string& expression) {
    return RunCommand("php -r 'echo " + expression + ";'").output;
}

// <folder>/kvx-work-dir-1 with the server scripts and (unless told otherwise)
// the setup key, and the work folder's tmp (777) and modetestdir folders,
// all made by the FTP user, whose uid is not the web server's.
class HostedPackage {
public:
    HostedPackage(const WebHost& host, std::string folder, bool withKey = true)
        : host_(host), folder_(std::move(folder)), base_(FTPFolderURL(host.FtpSettings())) {
        client_.Open();
        const std::string work = std::string(kWorkFolder) + "/";
        for (const std::string& made : {std::string(), std::string(kWorkFolder), work + "tmp", work + "modetestdir"})
            MakeFolder(made);
        for (const char* script : kServerScripts)
            Upload(work + script, ReadFile(std::string(KS_SOURCE_DIR) + "/server-scripts/" + script));
        if (withKey)
            Upload(work + "setup-key.php", std::string("<?php return '") + kSetupKey + "';\n");
        Chmod(work + "tmp", "777");
    }

    // The first FTP failure; empty when every step worked.
    const std::string& Error() const { return error_; }

    // Over FTP, relative to the package folder ("" is the folder itself).
    void MakeFolder(const std::string& relative) { Check(client_.FTPMkDir(base_, Join(relative), true)); }
    void Upload(const std::string& relative, const std::string& bytes) {
        Check(client_.PutBuffer(base_ + Join(relative), bytes.data(), bytes.size(), true, true));
    }
    void Chmod(const std::string& relative, const std::string& mode) {
        Check(client_.FTPSetPermission(base_, Join(relative), mode, true));
    }

    // On disk, as the web server sees it.
    std::filesystem::path Path(const std::string& relative = "") const {
        return host_.Web().DocRoot() / folder_ / relative;
    }
    std::string ScriptUrl(const std::string& file) const {
        return host_.Web().BaseUrl() + folder_ + "/" + kWorkFolder + "/" + file;
    }
    // A setup script request: "?cmd=" + query, with the setup key unless
    // other headers are given.
    HttpReply Command(const std::string& query,
                      const std::vector<std::string>& headers = {std::string("X-Setup-Key: ") + kSetupKey}) const {
        return HttpGet(ScriptUrl("ks-setup.php") + "?cmd=" + query, headers);
    }

private:
    std::string Join(const std::string& relative) const {
        return relative.empty() ? folder_ : folder_ + "/" + relative;
    }
    void Check(CURLcode result) {
        if (result != CURLE_OK && error_.empty())
            error_ = client_.GetErrorText() + " " + client_.GetLastResponse();
    }

    const WebHost& host_;
    std::string folder_;
    std::string base_;
    CCurlClient client_;
    std::string error_;
};
