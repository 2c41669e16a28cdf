#include "contacts/FileEncoding.h"

#include <QByteArray>
#include <QStringList>
#include <memory>
#include <unicode/ucsdet.h>

namespace telkaro::contacts {
namespace {

// Long enough to tell the byte order of a line of text.
constexpr qsizetype kOrderSample = 64;
// The detector counts characters; more text only costs time.
constexpr qsizetype kDetectorSample = 1 << 20;

// The confidence (0 to 100) that the detector's guess must reach. Multi-byte
// guesses need most, as Cyrillic in Windows-1251 scores up to 58 as GB18030.
// Single-byte ones are judged by letter pairs and score low on a few names:
// for Cyrillic, Greek, Hebrew or Arabic letters a low score is taken, as
// Windows-1252 would make nonsense of every letter; a Latin one must score
// higher, as Windows-1252 misreads only a few of its letters.
struct Bar
{
    const char *name; // or its start
    int confidence;
};
const Bar kBars[] = {{"Shift_JIS", 60}, {"EUC-JP", 60}, {"EUC-KR", 60}, {"GB18030", 60}, {"Big5", 60}, {"KOI8-R", 20},
    {"ISO-8859-5", 20}, {"ISO-8859-6", 20}, {"ISO-8859-7", 20}, {"ISO-8859-8", 20}, {"windows-1251", 20},
    {"windows-1253", 20}, {"windows-1255", 20}, {"windows-1256", 20}, {"ISO-8859-", 40}, {"windows-125", 40}};

struct DetectorCloser
{
    void operator()(UCharsetDetector *detector) const { ucsdet_close(detector); }
};

FileEncoding utf(const char *name, qsizetype byteOrderMark)
{
    return {*TextEncoding::named(QLatin1String(name)), byteOrderMark, {}};
}

// Which of a pair of bytes is zero in most pairs of the start, or -1.
int zeroSideOf(QByteArrayView start)
{
    qsizetype zeros[2] = {0, 0};
    const qsizetype pairs = start.size() / 2;
    for (qsizetype i = 0; i < pairs * 2; ++i) {
        if (start[i] == '\0')
            ++zeros[i % 2];
    }
    for (int side = 0; side < 2; ++side) {
        if (pairs >= 2 && zeros[side] * 4 >= pairs * 3 && zeros[1 - side] == 0)
            return side;
    }
    return -1;
}

// The bar a guess of that name must reach, or -1 for one not to be taken.
int confidenceNeeded(const QByteArray &name)
{
    for (const Bar &bar : kBars) {
        if (name.startsWith(bar.name))
            return bar.confidence;
    }
    return -1;
}

struct Guess
{
    QByteArray name;
    int confidence = 0;
};

// The best-ranked guess that reaches its bar, or an empty name.
Guess detectorGuess(QByteArrayView sample)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UCharsetDetector, DetectorCloser> detector(ucsdet_open(&status));
    const QByteArrayView text = sample.first(qMin(sample.size(), kDetectorSample));
    ucsdet_setText(detector.get(), text.data(), int32_t(text.size()), &status);
    int32_t count = 0;
    const UCharsetMatch **matches = ucsdet_detectAll(detector.get(), &count, &status);
    for (int32_t i = 0; U_SUCCESS(status) && i < count; ++i) {
        const QByteArray name = ucsdet_getName(matches[i], &status);
        const int confidence = ucsdet_getConfidence(matches[i], &status);
        const int needed = confidenceNeeded(name);
        if (U_SUCCESS(status) && needed >= 0 && confidence >= needed)
            return {name, confidence};
    }
    return {};
}

FileEncoding assumedWindows1252()
{
    return {TextEncoding::windows1252(), 0,
        QStringLiteral("the file is not valid UTF-8; read as Windows-1252 (--encoding names another)")};
}

} // namespace

std::optional<FileEncoding> byteOrderEncoding(QByteArrayView content)
{
    if (content.startsWith("\xEF\xBB\xBF"))
        return FileEncoding{TextEncoding::utf8(), 3, {}};
    if (content.startsWith(QByteArrayView("\xFF\xFE\0\0", 4)))
        return utf("UTF-32LE", 4);
    if (content.startsWith(QByteArrayView("\0\0\xFE\xFF", 4)))
        return utf("UTF-32BE", 4);
    if (content.startsWith("\xFF\xFE"))
        return utf("UTF-16LE", 2);
    if (content.startsWith("\xFE\xFF"))
        return utf("UTF-16BE", 2);
    switch (zeroSideOf(content.first(qMin(content.size(), kOrderSample)))) {
    case 0:
        return utf("UTF-16BE", 0);
    case 1:
        return utf("UTF-16LE", 0);
    default:
        return std::nullopt;
    }
}

FileEncoding guessedEncoding(QByteArrayView sample)
{
    if (sample.isValidUtf8())
        return {TextEncoding::utf8(), 0, {}};
    const Guess guess = detectorGuess(sample);
    // Windows-1252 holds every printable character of ISO-8859-1, and is the
    // encoding assumed anyway.
    if (guess.name.isEmpty() || guess.name == "ISO-8859-1" || guess.name == "windows-1252")
        return assumedWindows1252();
    QString name = QString::fromLatin1(guess.name);
    if (name.startsWith(QLatin1String("windows-")))
        name[0] = u'W';
    const std::optional<TextEncoding> encoding = TextEncoding::named(name);
    if (!encoding)
        return assumedWindows1252();
    return {*encoding, 0,
        QStringLiteral("the file is not valid UTF-8; read as %1 (detected with %2% confidence; --encoding names "
                       "another)")
            .arg(name)
            .arg(guess.confidence)};
}

std::optional<FileEncoding> fileEncoding(QByteArrayView content, const QString &requested)
{
    if (!requested.isEmpty()) {
        const std::optional<TextEncoding> encoding = TextEncoding::named(requested);
        if (!encoding)
            return std::nullopt;
        return FileEncoding{*encoding, 0, {}};
    }
    if (std::optional<FileEncoding> ordered = byteOrderEncoding(content))
        return ordered;
    return guessedEncoding(content);
}

} // namespace telkaro::contacts
