#pragma once

#include "platform/Faults.h"

#include <chrono>
#include <future>
#include <optional>

namespace telkaro::contacts {

// A value worked out with the home region's dialling rules on a thread of its
// own: the library builds its rules for every country when a number is first
// read (some milliseconds), and meanwhile the caller reads its file. While a
// test has a fault armed, the value is worked out here and now, so that no
// other thread takes an armed fault (the module's load among them).
template <typename T> class RulesReading
{
public:
    template <typename Work> explicit RulesReading(Work &&work)
    {
        if (faults::anyArmed())
            m_value = work();
        else
            m_future = std::async(std::launch::async, std::forward<Work>(work));
    }
    // A value known at once.
    explicit RulesReading(T value)
        : m_value(std::move(value))
    {}

    bool isReady() const { return m_value || m_future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
    // Waits for the value the first time; once it has returned, threads may
    // call it at once.
    const T &value() const
    {
        if (!m_value)
            m_value = m_future.get();
        return *m_value;
    }

private:
    mutable std::future<T> m_future;
    mutable std::optional<T> m_value;
};

} // namespace telkaro::contacts
