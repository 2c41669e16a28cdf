// Writes a generated directory file for the process-level measurements:
//   telkaro-generate RECORDS FILE [NAMELESS_PERCENT]
#include "Generator.h"

#include "platform/IoStatus.h"

#include <QString>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: telkaro-generate RECORDS FILE [NAMELESS_PERCENT]\n");
        return 2;
    }
    bool countOk = false;
    // Starts true because the percentage is parsed only when it is given; without it the default
    // of 10 must pass the check below.
    bool percentOk = true;
    const qint64 records = QString::fromLocal8Bit(argv[1]).toLongLong(&countOk);
    const int nameless = argc == 4 ? QString::fromLocal8Bit(argv[3]).toInt(&percentOk) : 10;
    // A failed conversion returns 0, which is in range for both numbers, so the flags are tested
    // as well as the values.
    if (!countOk || records < 0 || !percentOk || nameless < 0 || nameless > 100) {
        std::fprintf(stderr, "telkaro-generate: RECORDS must be a count and NAMELESS_PERCENT 0 to 100\n");
        return 2;
    }
    try {
        telkaro::bench::generateDirectoryFile(QString::fromLocal8Bit(argv[2]), records, nameless);
    } catch (const telkaro::io::IoError &error) {
        // Status 1 means that the file failed, 2 that the arguments did.
        std::fprintf(stderr, "telkaro-generate: %s: %s\n", argv[2], qPrintable(error.message()));
        return 1;
    }
    return 0;
}
