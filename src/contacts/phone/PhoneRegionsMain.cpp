// Writes the regions the phone-number library has dialling rules for, as the
// lines of a C++ initializer list in alphabetical order, so that a command
// can tell a region it does not know without building the library's rules.
#include <cstdio>
#include <phonenumbers/phonenumberutil.h>
#include <set>

int main()
{
    std::set<std::string> regions;
    i18n::phonenumbers::PhoneNumberUtil::GetInstance()->GetSupportedRegions(&regions);
    for (const std::string &region : regions)
        std::printf("\"%s\",\n", region.c_str());
    return regions.empty() ? 1 : 0;
}
