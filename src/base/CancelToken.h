#pragma once
#include <atomic>
#include <memory>

namespace sw {

// Shared between the one who may stop a piece of work and the work itself;
// copies see the same flag. Safe from any thread. A new token for every
// job, so a stop never outlives the run it ended.
class CancelToken {
public:
    CancelToken() : m_flag(std::make_shared<std::atomic<bool>>(false)) {}

    void cancel() const { m_flag->store(true); }
    bool cancelled() const { return m_flag->load(); }

private:
    std::shared_ptr<std::atomic<bool>> m_flag;
};

}  // namespace sw
