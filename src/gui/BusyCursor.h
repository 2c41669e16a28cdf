#pragma once

namespace telkaro {

// The busy cursor over every window of the program while it lives: file work
// that may wait for another program's lock (up to ten seconds) runs on the
// windows' thread, which then takes no input and would otherwise look hung.
class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace telkaro
