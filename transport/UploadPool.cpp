#include "transport/UploadPool.h"

#include "engine/ProgressSink.h"
#include "engine/Translate.h"

// Stand-in until the pool's threads exist: every run fails with an upload error.
struct PoolShared {
    PoolSetup setup;
    std::vector<PoolItem> items;
};

namespace {
bool Unavailable(PoolShared& shared, int code) {
    if (shared.setup.reports)
        shared.setup.reports->OnMessage(code, Tr("Uploading over FTP is not available yet."), false, false, -1);
    return true;
}
}  // namespace

CFTPPool::CFTPPool(const PoolSetup& setup) : shared_(std::make_unique<PoolShared>()) { shared_->setup = setup; }
CFTPPool::~CFTPPool() = default;
void CFTPPool::FillFromCatalogue(ArchiveReader&) {}
std::vector<PoolItem> CFTPPool::Items() const { return shared_->items; }
void CFTPPool::SetArchive(ArchiveReader*) {}
int64_t CFTPPool::TotalBytes() const { return 0; }
int CFTPPool::FileCount() const { return 0; }
bool CFTPPool::Run(int, const std::string&, const InstallSettings&, ItemKind, bool, bool) {
    return !Unavailable(*shared_, 240);
}
bool CFTPPool::RunJob(int, const std::string&, const std::vector<PoolItem>&, PoolMode) { return true; }
void CFTPPool::Pause() {}
void CFTPPool::Resume() {}
void CFTPPool::Abort() {}
void CFTPPool::SetSpeed(int) {}
