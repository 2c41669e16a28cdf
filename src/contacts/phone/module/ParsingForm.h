#pragma once

#include <string>

namespace telkaro::contacts::phonelibrary {

// The text to hand the library's Parse for a number written with digits,
// spaces, ( ) . / - and a + before its first digit, as nearly every stored
// number is: its digits as the context of an RFC 3966 number
// (";phone-context=+3677723512", or "030123;phone-context=a" for one without
// its country code). The library takes that as the number, as it is, and
// skips what it does to find a number in free text: the search for where it
// starts, ends and has a second number or an extension, and the test that
// it looks like a number, a third of its time. For such a text those find
// nothing, so the number parsed is the same; with fewer than three digits
// the test would fail, and the text is kept. Empty for any other text,
// which is parsed as it is.
inline std::string parsingForm(const std::string &text)
{
    bool plus = false;
    std::string digits;
    for (const char c : text) {
        if (c >= '0' && c <= '9')
            digits += c;
        else if (c == '+' && !plus && digits.empty())
            plus = true;
        else if (c != ' ' && c != '(' && c != ')' && c != '.' && c != '/' && c != '-')
            return {};
    }
    if (digits.size() < 3)
        return {};
    return plus ? ";phone-context=+" + digits : digits + ";phone-context=a";
}

} // namespace telkaro::contacts::phonelibrary
