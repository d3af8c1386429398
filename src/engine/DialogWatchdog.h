#pragma once
#include "engine/WindowFinder.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace sw {

// Answers a dialog that a blocking office call may raise with nobody there
// to answer it: armed before the call, it looks every 50 ms for a window with
// the given traits and, when one shows, plays the macro against it once.
// It gives up at the time limit or when disarmed. The object owns its thread,
// so disarming after the thread has finished is always safe.
class DialogWatchdog {
public:
    explicit DialogWatchdog(std::shared_ptr<WindowSystem> ws,
                            std::function<bool()> stopRequested = {});
    ~DialogWatchdog();
    DialogWatchdog(const DialogWatchdog&) = delete;
    DialogWatchdog& operator=(const DialogWatchdog&) = delete;

    void WatchForDialog(const WindowTraits& traits, const QString& macro,
                        std::chrono::milliseconds timeLimit = std::chrono::milliseconds(2000));
    // Stops looking; a macro already playing finishes its current run.
    void Disarm();

    bool Active() const { return active_; }
    // Whether the macro was played, and its error text (empty on success).
    bool Acted() const { return acted_; }
    QString MacroResult() const;

private:
    void Execute(WindowTraits traits, QString macro, std::chrono::milliseconds timeLimit);

    std::shared_ptr<WindowSystem> ws_;
    std::function<bool()> stopRequested_;
    std::atomic<bool> active_{true};
    std::atomic<bool> acted_{false};
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool terminate_ = false;
    QString macroResult_;
    std::thread thread_;
};

}  // namespace sw
