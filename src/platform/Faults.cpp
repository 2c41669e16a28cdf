#include "platform/Faults.h"

#include <algorithm>
#include <array>

namespace telkaro::faults {
namespace {

struct Armed
{
    int code = 0;
    int skip = 0;
};

std::array<Armed, static_cast<int>(FileOp::Count)> g_armed;

void updateAnyArmed()
{
    detail::g_anyArmed = std::any_of(g_armed.begin(), g_armed.end(), [](const Armed &armed) { return armed.code; });
}

} // namespace

bool detail::g_anyArmed = false;

void inject(FileOp op, int code, int skip)
{
    g_armed[static_cast<int>(op)] = {code, skip};
    updateAnyArmed();
}

void clear()
{
    g_armed.fill({});
    detail::g_anyArmed = false;
}

int detail::takeArmed(FileOp op)
{
    Armed &armed = g_armed[static_cast<int>(op)];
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

} // namespace telkaro::faults
