// Apache with mod_php for one test, from testenv/apache-run, on port 80 of an
// address the test owns; PHP runs as www-data. WebHost puts proftpd on the
// same address with its FTP home as the document root, as on a shared host:
// what the FTP user uploads (under another uid) is what the web server runs.
#pragma once

#include "tests/common/LoopbackAddressClaim.h"
#include "tests/common/LoopbackServers.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A folder below the document root that asks for HTTP Basic authentication.
struct BasicAuthFolder {
    std::string folder;
    std::string user;
    std::string password;
};

// Whether PHP may open URLs as files (allow_url_fopen); some hosts forbid it.
enum class UrlOpening { Allowed, Forbidden };

class LoopbackWebServer : public LoopbackServer {
public:
    // docroot must be reachable by www-data.
    LoopbackWebServer(const std::string& address, std::filesystem::path docroot,
                      const std::optional<BasicAuthFolder>& auth = std::nullopt,
                      UrlOpening urlOpening = UrlOpening::Allowed)
        : LoopbackServer(address), docroot_(std::move(docroot)) {
        if (address.empty()) {
            return;  // no address of our own: not running
        }
        std::vector<std::string> argv{TestEnvScript("apache-run"), "--address", address, "--port", "80",
                                      "--docroot", docroot_.string(), "--state", dir_ / "state"};
        if (auth) {
            argv.insert(argv.end(), {"--auth", auth->folder, auth->user, auth->password});
        }
        if (urlOpening == UrlOpening::Forbidden) {
            argv.push_back("--no-url-fopen");
        }
        StartOnOwnAddress(80, argv);
    }

    // "http://127.0.0.N/"
    std::string BaseUrl() const { return "http://" + Address() + "/"; }
    const std::filesystem::path& DocRoot() const { return docroot_; }

private:
    std::filesystem::path docroot_;
};

class WebHost {
public:
    explicit WebHost(const std::optional<BasicAuthFolder>& auth = std::nullopt,
                     UrlOpening urlOpening = UrlOpening::Allowed)
        : ftp_(FtpDaemon::Proftpd, "secret", claim_.Address()),
          web_(claim_.Address(), ftp_.Home(), auth, urlOpening) {}

    bool IsRunning() const { return ftp_.IsRunning() && web_.IsRunning(); }
    // FTP host (the claimed address), port, user and password.
    const InstallSettings& FtpSettings() const { return ftp_.Settings(); }
    const LoopbackWebServer& Web() const { return web_; }
    std::string Logs() const { return "ftp:\n" + ftp_.Log() + "\nweb:\n" + web_.Log(); }

private:
    LoopbackAddressClaim claim_;
    DaemonFtpServer ftp_;
    LoopbackWebServer web_;
};
