#pragma once

#include <memory>
#include <optional>
#include <string>

// What PhoneNumbers asks of the phone-number library (libphonenumber), which
// lives in a module of its own (telkaro-phone.so) loaded the first time a
// number is read: linked into the programs, its code and its static
// initialisers would slow down every start, also of the commands that read
// no number. Plain C++ without Qt, so that the module links the library alone.
namespace telkaro::contacts::phonelibrary {

// A number the library has parsed, as the library holds it.
class Number
{
public:
    virtual ~Number() = default;
};

// How far two numbers are the same (the library's IsNumberMatch).
enum class Match {
    None,
    Same, // the same number, or the same national significant number
    OneShortened, // one is the other without its area code or its extension
};

enum class Form { International, National, E164 };

class Library
{
public:
    virtual ~Library() = default;

    // Nothing when the text is no number the library can parse; `region`
    // is two capital letters, or "ZZ" for none.
    virtual std::unique_ptr<Number> parse(const std::string &text, const std::string &region) const = 0;
    virtual Match match(const Number &first, const Number &second) const = 0;
    virtual std::string significantNumber(const Number &number) const = 0;
    // Not too short nor too long for its country, as a local number too.
    virtual bool isPossible(const Number &number) const = 0;
    // Possible as a whole number, not only as a local one.
    virtual bool isPossibleAsWhole(const Number &number) const = 0;
    virtual bool isValid(const Number &number) const = 0;
    // A short number of the region (116117), or one of its emergency numbers (112).
    virtual bool isShortNumberOf(const Number &number, const std::string &region) const = 0;
    virtual std::string formatted(const Number &number, Form form) const = 0;
    virtual std::optional<std::string> extension(const Number &number) const = 0;
    virtual int countryCodeOf(const std::string &region) const = 0;
};

// The module's one exported function gives its library; the number in its
// name changes with this interface, so that a module of another build is
// refused rather than called wrongly.
#define TELKARO_PHONE_LIBRARY_ENTRY telkaro_phone_library_1
#define TELKARO_PHONE_LIBRARY_QUOTED(name) #name
#define TELKARO_PHONE_LIBRARY_NAME(name) TELKARO_PHONE_LIBRARY_QUOTED(name)
inline constexpr const char *kEntryName = TELKARO_PHONE_LIBRARY_NAME(TELKARO_PHONE_LIBRARY_ENTRY);
using Entry = const Library *();

} // namespace telkaro::contacts::phonelibrary
