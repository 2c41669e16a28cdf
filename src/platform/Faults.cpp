#include "platform/Faults.h"

#include <array>

namespace telkaro::faults {
namespace {

struct Armed
{
    int code = 0;
    int skip = 0;
};

std::array<Armed, static_cast<int>(FileOp::Count)> g_armed;

} // namespace

void inject(FileOp op, int code, int skip) { g_armed[static_cast<int>(op)] = {code, skip}; }

void clear() { g_armed.fill({}); }

int take(FileOp op)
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
    return code;
}

} // namespace telkaro::faults
