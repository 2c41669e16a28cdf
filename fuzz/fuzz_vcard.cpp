// The vCard reader over any bytes, and every entry it reads fitted into a record.
#include "contacts/EntryFitting.h"
#include "contacts/vcard/VCardReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace telkaro::contacts;
    const ReadResult read = VCardReader::read(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    for (const ReadEntry &entry : read.entries) {
        QStringList notes;
        fitIntoRecord(entry.texts, notes);
    }
    return 0;
}
