#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Ends the test binary with a message naming the step when the step outlives its bound,
// so a hang fails the run instead of blocking it.
class StepWatchdog {
public:
    StepWatchdog(QByteArray step, std::chrono::seconds bound)
        : m_step(std::move(step)), m_thread([this, bound] {
              std::unique_lock lock(m_mutex);
              if (!m_done.wait_for(lock, bound, [this] { return m_finished; }))
                  qFatal("step did not finish within %lld s: %s", static_cast<long long>(bound.count()),
                         m_step.constData());
          }) {}
    ~StepWatchdog() {
        {
            const std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }
    StepWatchdog(const StepWatchdog&) = delete;
    StepWatchdog& operator=(const StepWatchdog&) = delete;

private:
    QByteArray m_step;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};
