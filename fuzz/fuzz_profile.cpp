// The profile-file reader and writer over any bytes. A value set must read
// back, and of the old text only bytes within one line may change: every
// other line, its line end included, stays.
#include "platform/ProfileText.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString section = QStringLiteral("filenames");
    const QByteArray before(reinterpret_cast<const char *>(data), int(size));
    telkaro::ProfileText text(before);
    text.value(section, QStringLiteral("extention"), QStringLiteral("ERROR"));
    text.setValue(section, QStringLiteral("defaultfile"), QStringLiteral("FRIENDS"));
    if (text.value(section, QStringLiteral("defaultfile"), QString()) != QStringLiteral("FRIENDS"))
        std::abort();

    const QByteArray &after = text.content();
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < shorter && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    if (before.sliced(head, before.size() - head - tail).contains('\n'))
        std::abort();
    return 0;
}
