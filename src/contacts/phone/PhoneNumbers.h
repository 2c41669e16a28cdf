#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace telkaro::contacts {

namespace phonelibrary {
class Number;
} // namespace phonelibrary

// How import and sync write the numbers they take.
enum class PhoneFormat { AsIs, International, National, E164 };

// A telephone number the library has placed: its country, its national
// significant number and its extension.
class PlacedNumber
{
public:
    explicit PlacedNumber(std::unique_ptr<phonelibrary::Number> number);
    PlacedNumber(PlacedNumber &&) noexcept;
    PlacedNumber &operator=(PlacedNumber &&) noexcept;
    ~PlacedNumber();

    const phonelibrary::Number &number() const { return *m_number; }

private:
    std::unique_ptr<phonelibrary::Number> m_number;
};

// Telephone numbers as phones understand them, written as people write them
// and read with the home region's dialling rules (libphonenumber). The
// library is asked only through here, so that its module is loaded and its
// rules are built the first time a number is read, never for a command that
// reads none. Without its module no number is placed: the callers read
// numbers by their digits, as they do without a home region.
class PhoneNumbers
{
public:
    // `region`: two letters, or empty when no home region is known; then only
    // numbers that begin with their country code (+49...) are placed.
    explicit PhoneNumbers(const QString &region);

    const QString &region() const { return m_region; }

    // Nothing when the text is no telephone number the library can place.
    std::optional<PlacedNumber> place(const QString &text) const;

    // Two placed numbers are one when the library finds them the same, or
    // one of them is the other without its area code or its extension
    // (old phone books hold local numbers), unless the shorter one has fewer
    // than `leastDigits` digits or is a short or emergency number of the
    // home region: 112 is no local number of +49 30 99112.
    bool sameNumber(const PlacedNumber &first, const PlacedNumber &second, int leastDigits) const;

    // Too short or too long for any number of its country.
    bool isPossible(const PlacedNumber &number) const;
    // A number of a range its country has given out.
    bool isValid(const PlacedNumber &number) const;

    // The number written in `format`; AsIs gives `text` unchanged. Nothing,
    // and the reason in `whyNot` when given, for a text that is no possible
    // number, or has an extension that E.164 has no room for.
    std::optional<QString> formatted(const QString &text, PhoneFormat format, QString *whyNot = nullptr) const;
    // The national significant number's digits: no country code, no trunk
    // prefix, no extension.
    QByteArray significantNumber(const PlacedNumber &number) const;
    // An RFC 3966 telephone URI: tel:+4930123456 when the number can be
    // placed as a whole one, else its digits joined by "-", in the home
    // region's context when one is known (a local number without its area
    // code, a short number such as 112, a service code such as *31# among
    // them); empty for a text without digits.
    QString telUri(const QString &text) const;

private:
    std::optional<QString> globalTelUri(const QString &text) const;
    bool isShortNumberOfRegion(const PlacedNumber &number) const;

    QString m_region;
    std::string m_libraryRegion;
};

// The number an RFC 3966 telephone URI dials, as an entry holds it: decoded,
// its visual separators kept, its context and other parameters dropped, its
// extension written as telUri() reads one: "tel:*31%230301234;phone-context=+49"
// -> "*31#0301234", "tel:+1-418-656-9254;ext=102" -> "+1-418-656-9254 x102".
// " x" rather than " ext. " leaves the digits room in a field 20 wide.
// A text that is no tel: URI is given back as it is.
QString numberOfTelUri(const QString &text);

} // namespace telkaro::contacts
