/*
 * Packs rows of five values into large chunks and unpacks them on request. append writes a row as
 * its shape, a step when one is needed, and the values; startGroup notes where each group begins,
 * and locate walks from there to the row asked for. No row stores its own size, so the writing
 * side (putStep, putValue) and the reading side (takeStep, keptSize, unpacked) must agree on the
 * layout to the bit.
 */
#include "core/FoundRecords.h"

#include <array>
#include <cstring>
#include <utility>

namespace telkaro {
namespace {

constexpr qint64 kChunkBytes = 1 << 20;
constexpr qint64 kGroupRows = 32;
// The most a row takes: its shape, a record-number step of up to 10 bytes
// and the values at their capacities. A group never spans two chunks.
constexpr qint64 kMaxRowBytes = 4 + 10 + 20 * 4 + 50;
// 32 rows of at most 144 bytes make 4608. startGroup sets that much room aside, so append needs no
// check of its own.
constexpr qint64 kMaxGroupBytes = kGroupRows * kMaxRowBytes;

// A row's shape, 32 bits: the five lengths (NAME at bit 0, 5 bits each, 6 for
// COMMENTS), one bit per value kept in its field's alphabet, and whether a
// step other than 1 to the record number follows.
constexpr int kLengthShift[5] = {0, 5, 10, 15, 20};
// 5 bits hold up to 31, enough for a capacity of 20, and 6 bits up to 63, enough for 50.
constexpr quint32 kLengthMask[5] = {0x1f, 0x1f, 0x1f, 0x1f, 0x3f};
// The lengths end at bit 25, the five flags take bits 26 to 30 and the step has bit 31, so no bit
// is left over.
constexpr int kPackedBit = 26;
constexpr quint32 kStepFollows = quint32(1) << 31;

// A value made only of the characters of its field's alphabet is kept in
// fewer bits a character: a telephone number in 4, other text in 6.
struct Alphabet
{
    int bits;
    std::array<signed char, 256> codes; // -1 for a byte not in the alphabet
    const char *characters;
};

Alphabet makeAlphabet(const char *characters, int bits)
{
    Alphabet alphabet{bits, {}, characters};
    // 0 is the code of a real character, so bytes outside the alphabet need a value of their own.
    alphabet.codes.fill(-1);
    for (int code = 0; characters[code]; ++code)
        alphabet.codes[uchar(characters[code])] = static_cast<signed char>(code);
    return alphabet;
}

// A character's place is its code. These 16 use up 4 bits and the 64 below use up 6, so neither
// alphabet can grow without more bits.
const Alphabet kDigits = makeAlphabet("0123456789 +-.()", 4);
const Alphabet kLetters = makeAlphabet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ,", 6);

const Alphabet &alphabetOf(int field)
{
    const Field kind = kAllFields[field];
    return kind == Field::Phone1 || kind == Field::Phone2 ? kDigits : kLetters;
}

int lengthOf(quint32 shape, int field) { return int((shape >> kLengthShift[field]) & kLengthMask[field]); }
bool isPacked(quint32 shape, int field) { return (shape >> (kPackedBit + field)) & 1; }
int keptSize(quint32 shape, int field)
{
    const int length = lengthOf(shape, field);
    // Rounded up to whole bytes: 7 digits take 28 bits, kept in 4 bytes.
    return isPacked(shape, field) ? (length * alphabetOf(field).bits + 7) / 8 : length;
}

// Writes the value packed when every byte is in the alphabet, else as it
// is; one pass, since most values fit.
unsigned char *putValue(unsigned char *out, QByteArrayView value, const Alphabet &alphabet, bool &packed)
{
    unsigned char *const start = out;
    quint32 bits = 0;
    int held = 0;
    for (const char c : value) {
        const int code = alphabet.codes[uchar(c)];
        if (code < 0) {
            packed = false;
            // The plain copy starts over at `start` and covers whatever was packed before the
            // misfit turned up.
            std::memcpy(start, value.data(), value.size());
            return start + value.size();
        }
        // The first character goes into the low bits: "12" has codes 1 and 2 and becomes the byte
        // 0x21.
        bits |= quint32(code) << held;
        held += alphabet.bits;
        while (held >= 8) {
            *out++ = static_cast<unsigned char>(bits);
            bits >>= 8;
            held -= 8;
        }
    }
    if (held > 0)
        *out++ = static_cast<unsigned char>(bits);
    packed = !value.isEmpty();
    return out;
}

QByteArray unpacked(const unsigned char *in, int length, const Alphabet &alphabet)
{
    QByteArray text(length, Qt::Uninitialized);
    const quint32 mask = (quint32(1) << alphabet.bits) - 1;
    quint32 bits = 0;
    int held = 0;
    for (int i = 0; i < length; ++i) {
        // A byte is fetched only when its bits are needed, so reading stops at the value's last
        // byte.
        while (held < alphabet.bits) {
            bits |= quint32(*in++) << held;
            held += 8;
        }
        text[i] = alphabet.characters[bits & mask];
        bits >>= alphabet.bits;
        held -= alphabet.bits;
    }
    return text;
}

// The step from the row before, 7 bits a byte, low bits first.
unsigned char *putStep(unsigned char *out, quint64 step)
{
    // The high bit says that another byte follows: 300 is written as 0xAC, 0x02.
    while (step >= 0x80) {
        *out++ = static_cast<unsigned char>(step | 0x80);
        step >>= 7;
    }
    *out++ = static_cast<unsigned char>(step);
    return out;
}

const unsigned char *takeStep(const unsigned char *in, quint64 &step)
{
    step = 0;
    for (int shift = 0;; shift += 7) {
        const unsigned char byte = *in++;
        step |= quint64(byte & 0x7f) << shift;
        if (byte < 0x80)
            return in;
    }
}

int valuesSize(quint32 shape)
{
    int size = 0;
    for (int field = 0; field < 5; ++field)
        size += keptSize(shape, field);
    return size;
}

} // namespace

FoundRecords::FoundRecords(FoundRecords &&other) noexcept { swap(other); }

FoundRecords &FoundRecords::operator=(FoundRecords &&other) noexcept
{
    // The old rows end up in `taken` and go with it, `other` is left empty, and moving an object
    // onto itself keeps its rows.
    FoundRecords taken(std::move(other));
    swap(taken);
    return *this;
}

void FoundRecords::swap(FoundRecords &other) noexcept
{
    m_chunks.swap(other.m_chunks);
    m_groups.swap(other.m_groups);
    std::swap(m_used, other.m_used);
    std::swap(m_size, other.m_size);
    std::swap(m_lastRecordNumber, other.m_lastRecordNumber);
}

void FoundRecords::startGroup(qint64 recordNumber)
{
    // A new chunk is begun unless a whole group of the largest rows still fits; the rest of the
    // old chunk stays unused.
    if (m_chunks.empty() || kChunkBytes - m_used < kMaxGroupBytes) {
        m_chunks.push_back(std::unique_ptr<unsigned char[]>(new unsigned char[kChunkBytes]));
        m_used = 0;
    }
    m_groups.push_back({quint32(m_chunks.size() - 1), quint32(m_used), recordNumber});
    // One less than the group's first number, so that its first row has step 1 and stores none.
    // locate starts from the same value.
    m_lastRecordNumber = recordNumber - 1;
}

void FoundRecords::append(qint64 recordNumber, const char *raw)
{
    if (m_size % kGroupRows == 0)
        startGroup(recordNumber);
    unsigned char *const start = m_chunks.back().get() + m_used;
    quint32 shape = 0;
    // Record 7 after record 4 stores a step of 3. A number lower than the one before would wrap to
    // a huge unsigned step.
    const quint64 step = quint64(recordNumber - m_lastRecordNumber);
    unsigned char *out = start + sizeof shape;
    if (step != 1) {
        shape |= kStepFollows;
        out = putStep(out, step);
    }
    for (int field = 0; field < 5; ++field) {
        const QByteArrayView value = EntryRecord::bytesIn(raw, kAllFields[field]);
        bool packed = false;
        out = putValue(out, value, alphabetOf(field), packed);
        shape |= quint32(value.size()) << kLengthShift[field] | quint32(packed) << (kPackedBit + field);
    }
    // The shape is complete only after the values are written, so its four bytes are filled in
    // last. memcpy is used because a row can start at any address.
    std::memcpy(start, &shape, sizeof shape);
    m_used = out - m_chunks.back().get();
    m_lastRecordNumber = recordNumber;
    ++m_size;
}

FoundRecords::Row FoundRecords::locate(qint64 row) const
{
    // Row 70 lies in group 2 and is reached by passing over 6 rows. `row` must be below size(), as
    // nothing here checks it.
    const Group &group = m_groups[std::size_t(row / kGroupRows)];
    const unsigned char *at = m_chunks[group.chunk].get() + group.offset;
    qint64 number = group.firstRecordNumber - 1;
    for (qint64 walked = row % kGroupRows;; --walked) {
        quint32 shape = 0;
        std::memcpy(&shape, at, sizeof shape);
        at += sizeof shape;
        quint64 step = 1;
        if (shape & kStepFollows)
            at = takeStep(at, step);
        // Added before the test for the end, since the row asked for has a step of its own.
        number += qint64(step);
        if (walked == 0)
            return {shape, at, number};
        at += valuesSize(shape);
    }
}

QByteArray FoundRecords::bytes(qint64 row, Field field) const
{
    const Row found = locate(row);
    // The field's numeric value serves as its place in kAllFields, so the two orders must match.
    const int index = static_cast<int>(field);
    const unsigned char *value = found.values;
    // Where a value starts is not stored; it follows from the kept sizes of those before it.
    for (int before = 0; before < index; ++before)
        value += keptSize(found.shape, before);
    const int length = lengthOf(found.shape, index);
    if (isPacked(found.shape, index))
        return unpacked(value, length, alphabetOf(index));
    return QByteArray(reinterpret_cast<const char *>(value), length);
}

EntryRecord FoundRecords::record(qint64 row) const
{
    EntryRecord record;
    for (const Field field : kAllFields)
        record.setBytes(field, bytes(row, field));
    return record;
}

} // namespace telkaro
