// What the upload pool tests share: packages made of named entries, an
// archive reader that notes which thread reached which entry, the reports an
// installer would receive, and a runner that reacts to a reported error the
// way the installer does (resume and abort).
#pragma once

#include "engine/InstallerLog.h"
#include "engine/ListenerSlot.h"
#include "engine/PackageArchive.h"
#include "engine/ProgressSink.h"
#include "engine/TransferProgressRelay.h"
#include "tests/common/TarBlocks.h"
#include "tests/common/TempDir.h"
#include "tools/ks-pack/TarWriter.h"
#include "transport/FtpUrls.h"
#include "transport/UploadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pooltest {

constexpr auto kPatience = std::chrono::seconds(60);

struct PackedEntry {
    std::string name;  // folders end in "/"
    std::string data;
    char marker = '\0';  // 'T' marks a custom permission
};

// A tar.gz of the entries, in their order.
inline std::string WritePackage(const TempDir& dir, const std::vector<PackedEntry>& entries) {
    std::string tar;
    for (const PackedEntry& entry : entries) {
        const bool folder = entry.name.ends_with('/');
        tar += Header(entry.name, entry.data.size(), folder ? '5' : '0', "", entry.marker);
        tar += Padded(entry.data);
    }
    return dir.Write("package.tar.gz", GzipCompress(tar + EndOfTar()));
}

// Forwards to a reader and notes, per entry reached, its name and the
// thread that reached it.
class NotingReader final : public ArchiveReader {
public:
    explicit NotingReader(std::unique_ptr<ArchiveReader> reader) : reader_(std::move(reader)) {}

    bool SkipEntryData() override { return reader_->SkipEntryData(); }
    bool Open(const std::string& path, int64_t offset, int64_t size) override {
        return reader_->Open(path, offset, size);
    }
    bool Close() override { return reader_->Close(); }
    bool NextEntry(ArchiveEntryInfo& info) override {
        const bool found = reader_->NextEntry(info);
        if (found)
            reached.push_back({info.name, std::this_thread::get_id()});
        return found;
    }
    EntryDataReader* EntryData() override { return reader_->EntryData(); }
    bool StoppedOnError() const override { return reader_->StoppedOnError(); }

    struct Reached {
        std::string name;
        std::thread::id thread;
    };
    // Read after the run only.
    std::vector<Reached> reached;

private:
    std::unique_ptr<ArchiveReader> reader_;
};

// Everything the pool tells the installer, safe to read while it runs.
class Reports final : public ProgressSink {
public:
    struct Message {
        int kind;
        std::string text;
    };
    struct Progress {
        int code;
        int64_t overallDone, overallTotal;
        std::string fileName;
        int index, count;
    };

    void OnStep(int) override {}
    void OnTransferProgress(int code, int64_t, int64_t overallDone, int64_t, int64_t overallTotal, int64_t,
                            const std::string& fileName, int index, int count) override {
        std::lock_guard lock(mutex_);
        late_ += closed_ ? 1 : 0;
        progress_.push_back({code, overallDone, overallTotal, fileName, index, count});
        changed_.notify_all();
    }
    void OnTaskDone(int) override {}
    void OnMessage(int kind, const std::string& text, bool, bool, int) override {
        std::lock_guard lock(mutex_);
        messages_.push_back({kind, text});
        changed_.notify_all();
    }

    std::vector<Message> Messages() {
        std::lock_guard lock(mutex_);
        return messages_;
    }
    std::vector<Progress> ProgressReports() {
        std::lock_guard lock(mutex_);
        return progress_;
    }
    // Waits until `ready` holds (checked under the lock at every report);
    // false after the patience ran out.
    bool WaitUntil(const std::function<bool(const std::vector<Message>&, const std::vector<Progress>&)>& ready) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kPatience, [&] { return ready(messages_, progress_); });
    }
    // Reports after this come from a thread that outlived its run.
    void Close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    int LateReports() {
        std::lock_guard lock(mutex_);
        return late_;
    }
    // Wakes WaitUntil to look again.
    void Poke() {
        std::lock_guard lock(mutex_);
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Message> messages_;
    std::vector<Progress> progress_;
    bool closed_ = false;
    int late_ = 0;
};

// The installer's side of a pool: its log and record, its progress relay
// and the reports.
struct InstallerSide {
    explicit InstallerSide(const TempDir& dir) {
        log.Open(dir / "installer.log");
        listener.Set(&reports);
    }
    ~InstallerSide() { listener.Set(nullptr); }

    PoolSetup Setup(const std::string& packageFolderName = "shop") {
        PoolSetup setup;
        setup.progress = &progress;
        setup.reports = &reports;
        setup.log = &log;
        setup.packageFolderName = packageFolderName;
        return setup;
    }
    std::string LogText() const {
        std::string text;
        log.ReadAll(text);
        return text;
    }

    InstallerLog log;
    Reports reports;
    ListenerSlot listener;
    TransferProgressRelay progress{listener, 1, false, false};
};

// Runs `run` on a thread of its own. An error report is answered as the
// installer does: the pool is resumed and aborted.
inline bool RunAsInstaller(CFTPPool& pool, Reports& reports, const std::function<bool()>& run) {
    const std::size_t earlier = reports.Messages().size();
    std::atomic<bool> ended{false};
    bool result = false;
    std::thread runner([&] {
        result = run();
        ended = true;
        reports.Poke();
    });
    const bool settled =
        reports.WaitUntil([&](const auto& messages, const auto&) { return ended || messages.size() > earlier; });
    EXPECT_TRUE(settled) << "the run neither ended nor reported an error";
    if (!ended) {
        pool.Resume();
        pool.Abort();
    }
    runner.join();
    return result;
}

// The package's upload: the catalogue pass, then the run on a fresh reader.
struct Upload {
    Upload(InstallerSide& installer, const std::string& packagePath, PoolSetup setup)
        : installer(installer), packagePath(packagePath), pool(setup) {
        auto catalogue = MakeArchiveReader(ArchiveKind::TarGz);
        EXPECT_TRUE(catalogue->Open(packagePath, 0, Size()));
        pool.FillFromCatalogue(*catalogue);
        catalogue->Close();
        EXPECT_TRUE(reader.Open(packagePath, 0, Size()));
        pool.SetArchive(&reader);
        installer.progress.overallTotal = pool.TotalBytes();
        installer.progress.base = installer.progress.speedBase = installer.progress.lastNow = 0;
    }
    int64_t Size() const { return static_cast<int64_t>(std::filesystem::file_size(packagePath)); }

    bool Run(int threads, const InstallSettings& settings, bool writableTree = false, bool deleteFirst = false) {
        return RunAsInstaller(pool, installer.reports, [&] {
            return pool.Run(threads, FTPFolderURL(settings), settings, ItemKind::FtpServer, writableTree,
                            deleteFirst);
        });
    }

    InstallerSide& installer;
    std::string packagePath;
    CFTPPool pool;
    NotingReader reader{MakeArchiveReader(ArchiveKind::TarGz)};
};

}  // namespace pooltest
