#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace sw {

// Bounds a blocking call into the office: armed around the call, it runs the
// kill action when the time limit passes or a shutdown is requested. Killing
// the office makes the blocked call return with an error.
class OfficeWatchdog {
public:
    enum class Outcome { Finished, TimedOut, Interrupted };

    explicit OfficeWatchdog(std::function<bool()> stopRequested);
    ~OfficeWatchdog();
    OfficeWatchdog(const OfficeWatchdog&) = delete;
    OfficeWatchdog& operator=(const OfficeWatchdog&) = delete;

    void Arm(std::chrono::milliseconds limit, std::function<void()> kill);
    // Ends the watch. After it returns the kill action no longer runs.
    Outcome Disarm();

    // Arms for its lifetime.
    class Scope {
    public:
        Scope(OfficeWatchdog& dog, std::chrono::milliseconds limit, std::function<void()> kill)
            : dog_(dog)
        {
            dog_.Arm(limit, std::move(kill));
        }
        ~Scope()
        {
            if (!done_)
                dog_.Disarm();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        Outcome Finish()
        {
            done_ = true;
            return dog_.Disarm();
        }

    private:
        OfficeWatchdog& dog_;
        bool done_ = false;
    };

private:
    void Run();

    std::function<bool()> stopRequested_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool armed_ = false;
    bool quit_ = false;
    std::chrono::steady_clock::time_point deadline_;
    std::function<void()> kill_;
    Outcome outcome_ = Outcome::Finished;
    std::thread thread_;
};

}  // namespace sw
