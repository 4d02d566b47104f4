// The installer's registry of running workers: starting an action on a
// detached thread, and the control pages have over the newest worker.
#include "engine/Installer.h"

#include <system_error>
#include <thread>

Installer::~Installer() {
    {
        std::lock_guard lock(threadsLock);
        for (const auto& worker : threads)
            worker->Stop();  // wakes it wherever it waits
    }
    WaitForWorkers();
}

bool Installer::StartAction(int action, ActionArguments arguments) {
    auto worker = InstallerWorkerThread::Create(*this, action, std::move(arguments));
    std::lock_guard lock(threadsLock);
    // A worker that was told to stop may still hold what the new one needs
    // (FTP sessions, the archive, the transfer progress): the new one begins
    // once those have ended.
    std::vector<std::shared_ptr<InstallerWorkerThread>> stopping;
    for (const auto& running : threads)
        if (running->StopRequested())
            stopping.push_back(running);
    threads.push_back(worker);
    try {
        std::thread([worker, stopping = std::move(stopping)] {
            for (const auto& earlier : stopping)
                earlier->WaitUntilFinished();
            worker->Run();
        }).detach();
    } catch (const std::system_error&) {
        threads.pop_back();
        return false;
    }
    return true;
}

std::shared_ptr<InstallerWorkerThread> Installer::Current() {
    std::lock_guard lock(threadsLock);
    return threads.empty() ? nullptr : threads.back();
}

void Installer::Unregister(const InstallerWorkerThread* worker) {
    std::lock_guard lock(threadsLock);
    std::erase_if(threads, [worker](const auto& t) { return t.get() == worker; });
    // Under the lock: a waiter that sees the list empty may destroy the
    // installer, condition variable and all, the moment the lock is free.
    threadsChanged.notify_all();
}

void Installer::PauseCurrent() {
    if (auto worker = Current())
        worker->Pause();
}

void Installer::ResumeCurrent() {
    if (auto worker = Current())
        worker->Resume();
}

bool Installer::CurrentPausePending() {
    auto worker = Current();
    return worker && worker->PauseRequested();
}

void Installer::StopCurrent() {
    if (auto worker = Current())
        worker->Stop();
}

void Installer::SetAnswer(int answer) {
    std::lock_guard lock(threadsLock);
    // Only a worker that waits for an answer takes one, the newest first.
    for (auto worker = threads.rbegin(); worker != threads.rend(); ++worker)
        if ((*worker)->SetAnswer(answer))
            return;
}

void Installer::SetSpeed(int kilobytesPerSecond) {
    std::lock_guard lock(threadsLock);
    for (const auto& worker : threads)
        worker->SetSpeed(kilobytesPerSecond);
}

void Installer::WaitForWorkers() {
    std::unique_lock lock(threadsLock);
    threadsChanged.wait(lock, [this] { return threads.empty(); });
}

bool Installer::AnyWorkerRunning() {
    std::lock_guard lock(threadsLock);
    return !threads.empty();
}
