/*
 * Keeps the armed faults in tables indexed by operation and hands each out once, after its skip
 * count has run down. The header's inline functions look only at g_anyArmed until something is
 * armed, so a change to the tables or the write budget must refresh that flag or it goes
 * unnoticed.
 */
#include "platform/Faults.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>

namespace telkaro::faults {
namespace {

struct Armed
{
    int code = 0;
    int skip = 0;
};

std::array<Armed, static_cast<int>(FileOp::Count)> g_armed;
std::array<Armed, static_cast<int>(HostCall::Count)> g_armedHost;

struct Interleaved
{
    std::function<void()> action;
    int skip = 0;
};
std::array<Interleaved, static_cast<int>(HostCall::Count)> g_interleaved;
qint64 g_writeBudget = -1; // bytes still allowed; -1 while no limit is set
std::function<void(int)> g_waitReplacement;

bool armed(const Armed &armed) { return armed.code != 0; }

// The wait replacement is left out because waitFor() tests it directly.
void updateAnyArmed()
{
    detail::g_anyArmed = std::any_of(g_armed.begin(), g_armed.end(), armed)
        || std::any_of(g_armedHost.begin(), g_armedHost.end(), armed) || g_writeBudget >= 0
        || std::any_of(g_interleaved.begin(), g_interleaved.end(), [](const Interleaved &i) { return bool(i.action); });
}

// With a skip of 2, two calls get 0 and the third gets the code, which also empties the entry.
int takeFrom(Armed &armed)
{
    if (armed.code == 0)
        return 0;
    if (armed.skip > 0) {
        --armed.skip;
        return 0;
    }
    const int code = armed.code;
    armed = {};
    updateAnyArmed();
    return code;
}

} // namespace

bool detail::g_anyArmed = false;

void inject(FileOp op, int code, int skip)
{
    g_armed[static_cast<int>(op)] = {code, skip};
    updateAnyArmed();
}

void injectHost(HostCall call, int error, int skip)
{
    g_armedHost[static_cast<int>(call)] = {error, skip};
    updateAnyArmed();
}

void stopWritesAfter(qint64 bytes)
{
    // A negative value would read as "no limit", so it becomes 0.
    g_writeBudget = std::max<qint64>(bytes, 0);
    updateAnyArmed();
}

void runBefore(HostCall call, std::function<void()> action, int skip)
{
    g_interleaved[static_cast<int>(call)] = {std::move(action), skip};
    updateAnyArmed();
}

void replaceWaits(std::function<void(int milliseconds)> wait) { g_waitReplacement = std::move(wait); }

void waitFor(int milliseconds)
{
    if (g_waitReplacement)
        g_waitReplacement(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void clear()
{
    g_waitReplacement = {};
    g_armed.fill({});
    g_armedHost.fill({});
    g_interleaved.fill({});
    g_writeBudget = -1;
    detail::g_anyArmed = false;
}

int detail::takeArmed(FileOp op) { return takeFrom(g_armed[static_cast<int>(op)]); }

int detail::takeArmedHost(HostCall call)
{
    Interleaved &interleaved = g_interleaved[static_cast<int>(call)];
    // The count drops only while an action is set: with a skip of 1 the first call lowers it to 0
    // and the second runs the action.
    if (interleaved.action && interleaved.skip-- == 0) {
        // Taken first: the action's own host calls must not run it again.
        const std::function<void()> action = std::move(interleaved.action);
        interleaved = {};
        updateAnyArmed();
        action();
    }
    // Asked after the action, so a fault the action arms for this call can already hit it.
    return takeFrom(g_armedHost[static_cast<int>(call)]);
}

qint64 detail::allowedArmed(qint64 wanted)
{
    if (g_writeBudget < 0)
        return wanted;
    // With 10 bytes allowed, writes of 8 and 5 get 8 and 2; the next one gets 0 here and lifts the
    // limit.
    if (g_writeBudget == 0 && wanted > 0) {
        g_writeBudget = -1;
        updateAnyArmed();
        return 0;
    }
    const qint64 allowed = std::min(wanted, g_writeBudget);
    g_writeBudget -= allowed;
    return allowed;
}

} // namespace telkaro::faults
