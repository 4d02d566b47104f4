// The vendor's site for one test (testenv/vendor-site): the download host's
// controller, the report endpoint and the help page, laid out by
// testenv/vendor-site-prepare and served by Apache on port 80 of an address
// of its own. Tests steer it with a behaviour file and read the queries and
// reports it received.
#pragma once

#include "tests/common/LoopbackAddressClaim.h"
#include "tests/common/LoopbackWebServer.h"
#include "tests/common/Run.h"
#include "tests/common/TempDir.h"
#include "tests/platform/ScopedEnv.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class VendorSite {
public:
    bool IsRunning() const { return web_.IsRunning(); }
    std::string Logs() const { return web_.Log(); }
    const std::filesystem::path& DocRoot() const { return docroot_.path(); }

    // "127.0.0.N": a download host as KS_DOWNLOAD_HOSTS names it.
    std::string Host() const { return web_.Address(); }
    std::string ReportUrl() const { return "http://" + Host() + "/mailer.php"; }
    std::string HelpHost() const { return "http://" + Host(); }

    // Replaces the behaviour file (its keys: testenv/vendor-site/behaviour.php);
    // an empty object is the normal behaviour.
    void SetBehaviour(const nlohmann::json& behaviour) const {
        const std::filesystem::path part = ControlFolder() / "behaviour.json.part";
        std::ofstream(part, std::ios::trunc) << behaviour.dump();
        std::filesystem::rename(part, ControlFolder() / "behaviour.json");  // never read half written
    }

    // Lets a download held by "dl_hold_until": NAME go on.
    void Release(const std::string& name) const { std::ofstream(ControlFolder() / name) << "go\n"; }

    // The controller's queries so far, oldest first.
    std::vector<std::string> Requests() const {
        std::vector<std::string> lines;
        std::ifstream in(ControlFolder() / "requests.log");
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    void ClearRequests() const { std::filesystem::remove(ControlFolder() / "requests.log"); }

    // The stored reports, oldest first: form field name to value.
    using Report = std::map<std::string, std::string>;
    std::vector<Report> Reports() const {
        std::vector<std::filesystem::path> files;
        std::error_code absent;
        for (const auto& entry : std::filesystem::directory_iterator(ControlFolder() / "reports", absent))
            if (entry.path().extension() == ".json")
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        std::vector<Report> reports;
        for (const auto& file : files) {
            const nlohmann::json fields = nlohmann::json::parse(ReadFile(file.string()), nullptr, false);
            Report& report = reports.emplace_back();
            if (fields.is_object())
                for (const auto& [name, value] : fields.items())
                    report[name] = value.is_string() ? value.get<std::string>() : value.dump();
        }
        return reports;
    }

private:
    static bool Prepare(const std::filesystem::path& docroot) {
        return RunCommand(TestEnvScript("vendor-site-prepare") + " '" + docroot.string() + "'").status == 0;
    }
    std::filesystem::path ControlFolder() const { return docroot_.path() / "control"; }

    LoopbackAddressClaim claim_;
    TempDir docroot_;
    bool prepared_ = Prepare(docroot_.path());
    LoopbackWebServer web_{prepared_ ? claim_.Address() : std::string(), docroot_.path()};
};

// Points the installer's vendor addresses at a VendorSite while it lives
// (KS_DOWNLOAD_HOSTS as "primary,secondary", KS_REPORT_URL, KS_HELP_HOST)
// and restores what was there before.
class ScopedVendorSite {
public:
    explicit ScopedVendorSite(const VendorSite& site) : ScopedVendorSite(site, site.Host(), site.Host()) {}
    // Download hosts of the test's choosing, such as a primary that does not answer.
    ScopedVendorSite(const VendorSite& site, const std::string& primaryHost, const std::string& secondaryHost)
        : downloadHosts_("KS_DOWNLOAD_HOSTS", (primaryHost + "," + secondaryHost).c_str()),
          reportUrl_("KS_REPORT_URL", site.ReportUrl().c_str()),
          helpHost_("KS_HELP_HOST", site.HelpHost().c_str()) {}

private:
    ScopedEnv downloadHosts_;
    ScopedEnv reportUrl_;
    ScopedEnv helpHost_;
};
