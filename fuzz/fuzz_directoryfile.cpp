// The directory-file reader over any bytes: the search of every record, a
// search by name and the file check.
#include "core/FileCheck.h"
#include "core/Search.h"
#include "platform/IoStatus.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace telkaro;
    static QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("fuzz.tkr"));
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    try {
        searchFile(name, SearchRule(QString(), Field::Surname));
        searchFile(name, SearchRule(QStringLiteral("sm"), Field::Name));
        checkDirectoryFile(name);
    } catch (const io::IoError &) {
        // a failed read or close is the reader's answer, not a fault
    }
    io::take();
    return 0;
}
