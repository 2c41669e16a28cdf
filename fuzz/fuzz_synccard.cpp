// A card file of a vdir as the sync reads and changes it: any bytes that pass
// as a card must map to an entry, and the card written back with another
// entry must still be a card.
#include "core/EntryRecord.h"
#include "sync/CardMapping.h"
#include "sync/SyncCard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace telkaro;
    using namespace telkaro::sync;
    QString error;
    const std::optional<SyncCard> card
        = SyncCard::parse(QByteArray(reinterpret_cast<const char *>(data), int(size)), error);
    if (!card)
        return 0;
    const MappedCard mapped = mapCard(*card);
    EntryRecord changed = mapped.record;
    changed.setText(Field::Name, QStringLiteral("Åse;\\,"));
    changed.setText(Field::Phone1, mapped.record.bytes(Field::Phone1).isEmpty() ? QStringLiteral("+47 1") : QString());
    changed.setText(Field::Phone2, QStringLiteral("+47 2"));
    changed.setText(Field::Comments, QStringLiteral("line\nbreak"));
    const QByteArray written = cardWithEntry(*card, changed);
    if (!SyncCard::parse(written, error))
        __builtin_trap();
    return 0;
}
