// The module telkaro-phone.so: the phone-number library behind the interface
// PhoneNumbers loads, and nothing else of the programs.
#include "contacts/phone/PhoneLibrary.h"
#include "contacts/phone/module/ParsingForm.h"

#include <phonenumbers/phonenumberutil.h>
#include <phonenumbers/shortnumberinfo.h>

namespace telkaro::contacts::phonelibrary {
namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

// Carries the library's own number behind the interface's Number, so that callers can hold one
// without the library's headers.
class ParsedNumber : public Number
{
public:
    PhoneNumber number;
};

// The cast is not checked at run time: a Number passed in must be one that parse() of this module
// made.
const PhoneNumber &numberOf(const Number &number) { return static_cast<const ParsedNumber &>(number).number; }

PhoneNumberUtil::PhoneNumberFormat libraryFormat(Form form)
{
    switch (form) {
    case Form::National:
        return PhoneNumberUtil::NATIONAL;
    case Form::E164:
        return PhoneNumberUtil::E164;
    default:
        return PhoneNumberUtil::INTERNATIONAL;
    }
}

// The library builds its rules for every country the first time it is
// asked, a few milliseconds.
class LibPhoneNumber : public Library
{
public:
    // The caller owns the number returned; null means that the library could not parse the text.
    std::unique_ptr<Number> parse(const std::string &text, const std::string &region) const override
    {
        auto parsed = std::make_unique<ParsedNumber>();
        // "(030) 1234567" is parsed as "0301234567;phone-context=a", while "030 1234567 x12" gives
        // an empty form, because of the x, and is parsed as written.
        const std::string plain = parsingForm(text);
        if (util().Parse(plain.empty() ? text : plain, region, &parsed->number) != PhoneNumberUtil::NO_PARSING_ERROR)
            return nullptr;
        return parsed;
    }

    Match match(const Number &first, const Number &second) const override
    {
        switch (util().IsNumberMatch(numberOf(first), numberOf(second))) {
        // NSN_MATCH is the library's answer when the national numbers agree but a country code is
        // not known for both; that is enough for Same here. An invalid number falls to None with
        // the rest.
        case PhoneNumberUtil::EXACT_MATCH:
        case PhoneNumberUtil::NSN_MATCH:
            return Match::Same;
        case PhoneNumberUtil::SHORT_NSN_MATCH:
            return Match::OneShortened;
        default:
            return Match::None;
        }
    }

    std::string significantNumber(const Number &number) const override
    {
        std::string digits;
        util().GetNationalSignificantNumber(numberOf(number), &digits);
        return digits;
    }

    bool isPossible(const Number &number) const override { return util().IsPossibleNumber(numberOf(number)); }

    bool isPossibleAsWhole(const Number &number) const override
    {
        // Stricter than isPossible(), which also accepts a number that can be dialled only within
        // its own area.
        return util().IsPossibleNumberWithReason(numberOf(number)) == PhoneNumberUtil::IS_POSSIBLE;
    }

    bool isValid(const Number &number) const override { return util().IsValidNumber(numberOf(number)); }

    bool isShortNumberOf(const Number &number, const std::string &region) const override
    {
        // The emergency test takes digits as text rather than a parsed number, so it gets the
        // national significant number.
        return shortNumbers().IsValidShortNumberForRegion(numberOf(number), region)
            || shortNumbers().IsEmergencyNumber(significantNumber(number), region);
    }

    std::string formatted(const Number &number, Form form) const override
    {
        std::string written;
        util().Format(numberOf(number), libraryFormat(form), &written);
        return written;
    }

    std::optional<std::string> extension(const Number &number) const override
    {
        const PhoneNumber &parsed = numberOf(number);
        return parsed.has_extension() ? std::optional<std::string>(parsed.extension()) : std::nullopt;
    }

    // The library answers 0 for a region it does not know.
    int countryCodeOf(const std::string &region) const override { return util().GetCountryCodeForRegion(region); }

private:
    static const PhoneNumberUtil &util() { return *PhoneNumberUtil::GetInstance(); }
    static const i18n::phonenumbers::ShortNumberInfo &shortNumbers()
    {
        // Built at the first call that needs it; the language makes that first initialization safe
        // between threads.
        static const i18n::phonenumbers::ShortNumberInfo info;
        return info;
    }
};

} // namespace
} // namespace telkaro::contacts::phonelibrary

// C linkage keeps the symbol's name unmangled, so that it can be looked up by name, and the
// visibility attribute exports it even where the build hides symbols by default.
extern "C" __attribute__((visibility("default"))) const telkaro::contacts::phonelibrary::Library *
TELKARO_PHONE_LIBRARY_ENTRY()
{
    // The caller gets a pointer to a static object: it must not delete it, nor use it after the
    // module is unloaded.
    static const telkaro::contacts::phonelibrary::LibPhoneNumber library;
    return &library;
}
