/*
 * Each watchdog runs one background thread that polls the window system for a dialog matching the
 * traits and plays the macro on the first match. WatchForDialog starts the thread. Disarm clears
 * active_, wakes the thread through terminate_ and joins it; the destructor disarms. active_ and
 * acted_ are atomics read from other threads, while terminate_ and macroResult_ are shared under
 * mutex_.
 */
#include "engine/DialogWatchdog.h"

#include "engine/WindowMacro.h"

namespace sw {

namespace {
constexpr std::chrono::milliseconds kPoll{50};
}  // namespace

DialogWatchdog::DialogWatchdog(std::shared_ptr<WindowSystem> ws,
                               std::function<bool()> stopRequested)
    : ws_(std::move(ws)), stopRequested_(std::move(stopRequested))
{
}

DialogWatchdog::~DialogWatchdog()
{
    Disarm();
}

void DialogWatchdog::WatchForDialog(const WindowTraits& traits, const QString& macro,
                                    std::chrono::milliseconds timeLimit)
{
    if (thread_.joinable())
        return;  // acts at most once; a new call gets a new watchdog
    active_ = true;
    thread_ = std::thread([this, traits, macro, timeLimit] { Execute(traits, macro, timeLimit); });
}

void DialogWatchdog::Disarm()
{
    active_ = false;
    {
        std::lock_guard lock(mutex_);
        terminate_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

QString DialogWatchdog::MacroResult() const
{
    std::lock_guard lock(mutex_);
    return macroResult_;
}

void DialogWatchdog::Execute(WindowTraits traits, QString macro,
                             std::chrono::milliseconds timeLimit)
{
    const auto start = std::chrono::steady_clock::now();
    WindowId found = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // Waiting on the condition variable instead of sleeping lets Disarm end the wait at
            // once. The first lookup comes only after one 50 ms poll.
            if (wake_.wait_for(lock, kPoll, [this] { return terminate_; }))
                break;
        }
        if (!active_ || (stopRequested_ && stopRequested_()))
            break;
        found = FindWindowByTraits(*ws_, traits);
        if (found != 0 || std::chrono::steady_clock::now() - start >= timeLimit)
            break;
    }
    // active_ is read again so that a Disarm during the last lookup keeps the macro from playing.
    // A search that ends without a window clears active_, so Active() then reports the watchdog as
    // done.
    if (active_ && found != 0) {
        WindowMacro interpreter(*ws_);
        const QString result = interpreter.RunMacro(found, macro);
        acted_ = true;
        std::lock_guard lock(mutex_);
        macroResult_ = result;
    } else {
        active_ = false;
    }
}

}  // namespace sw
