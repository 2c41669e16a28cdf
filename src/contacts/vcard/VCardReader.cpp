/*
 * Turns each card of a vCard text into one entry and hands it to a ReadSink when the card ends.
 * The constructor settles the encoding and looks for a first card; readEntries() then parses the
 * text from its start in that same encoding. Between the two, CardsToEntries feeds the parser's
 * properties one by one to a CardEntryBuilder.
 */
#include "contacts/vcard/VCardReader.h"

#include "contacts/vcard/CardEntry.h"
#include "contacts/vcard/VCardParser.h"

#include <optional>

namespace telkaro::contacts {
namespace {

// Makes an entry of each card as the parser reads its properties.
class CardsToEntries : public VCardStream
{
public:
    explicit CardsToEntries(ReadSink &sink)
        : m_sink(sink)
    {}

    void note(const QString &text) override { m_sink.note(text); }
    void beginCard(int) override {}
    void property(VCardProperty &&property) override { m_card.add(property); }
    void endCard(const QString &, qsizetype) override
    {
        // One builder serves card after card and beginCard() resets nothing, so finish() has to
        // leave it ready for the next card.
        CardEntry entry = m_card.finish();
        m_sink.entry({std::move(entry.texts), std::move(entry.notes)});
    }

private:
    ReadSink &m_sink;
    CardEntryBuilder m_card;
};

FileEncoding encodingOf(const QByteArray &content, const TextEncoding *given)
{
    return given ? FileEncoding{*given, 0, {}} : judgedVCardEncoding(content);
}

} // namespace

VCardReader::VCardReader(const QByteArray &content, const TextEncoding *encoding)
    : m_content(content)
    , m_encoding(encodingOf(content, encoding))
{
    if (!holdsVCard(m_content, m_encoding.encoding))
        m_error = QStringLiteral("the file holds no vCard");
}

void VCardReader::readEntries(ReadSink &sink) const
{
    // Without a card nothing is handed on, not even the note on the encoding.
    if (!m_error.isEmpty())
        return;
    if (!m_encoding.note.isEmpty())
        sink.note(m_encoding.note);
    CardsToEntries entries(sink);
    parseVCards(m_content, m_encoding.encoding, entries);
}

ReadResult VCardReader::read(const QByteArray &content) { return readAll(VCardReader(content, nullptr)); }

} // namespace telkaro::contacts
