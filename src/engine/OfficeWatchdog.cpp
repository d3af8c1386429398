#include "engine/OfficeWatchdog.h"

namespace sw {

namespace {
// How often a shutdown request is looked for while a call is watched (the
// signal handler can only set a flag).
constexpr std::chrono::milliseconds kShutdownCheck{100};
}  // namespace

OfficeWatchdog::OfficeWatchdog(std::function<bool()> stopRequested)
    : stopRequested_(std::move(stopRequested)), thread_([this] { Run(); })
{
}

OfficeWatchdog::~OfficeWatchdog()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void OfficeWatchdog::Arm(std::chrono::milliseconds limit, std::function<void()> kill)
{
    {
        std::lock_guard lock(mutex_);
        armed_ = true;
        deadline_ = std::chrono::steady_clock::now() + limit;
        kill_ = std::move(kill);
        outcome_ = Outcome::Finished;
    }
    wake_.notify_all();
}

OfficeWatchdog::Outcome OfficeWatchdog::Disarm()
{
    std::lock_guard lock(mutex_);
    armed_ = false;
    kill_ = nullptr;
    return outcome_;
}

void OfficeWatchdog::Run()
{
    std::unique_lock lock(mutex_);
    while (!quit_) {
        if (!armed_) {
            wake_.wait(lock);
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        Outcome fired = Outcome::Finished;
        if (stopRequested_ && stopRequested_())
            fired = Outcome::Interrupted;
        else if (now >= deadline_)
            fired = Outcome::TimedOut;
        if (fired != Outcome::Finished) {
            outcome_ = fired;
            armed_ = false;
            if (kill_)
                kill_();
            kill_ = nullptr;
            continue;
        }
        wake_.wait_until(lock, std::min(deadline_, now + kShutdownCheck));
    }
}

}  // namespace sw
