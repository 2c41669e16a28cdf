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
constexpr qint64 kMaxGroupBytes = kGroupRows * kMaxRowBytes;

// A row's shape, 32 bits: the five lengths (NAME at bit 0, 5 bits each, 6 for
// COMMENTS), one bit per value kept as digits, and whether a step other than
// 1 to the record number follows.
constexpr int kLengthShift[5] = {0, 5, 10, 15, 20};
constexpr quint32 kLengthMask[5] = {0x1f, 0x1f, 0x1f, 0x1f, 0x3f};
constexpr int kDigitsBit = 26;
constexpr quint32 kStepFollows = quint32(1) << 31;

int lengthOf(quint32 shape, int field) { return int((shape >> kLengthShift[field]) & kLengthMask[field]); }
bool keptAsDigits(quint32 shape, int field) { return (shape >> (kDigitsBit + field)) & 1; }
int keptSize(quint32 shape, int field)
{
    const int length = lengthOf(shape, field);
    return keptAsDigits(shape, field) ? (length + 1) / 2 : length;
}

// Sixteen characters of telephone numbers, four bits each.
constexpr char kDigitAlphabet[17] = "0123456789 +-.()";

std::array<signed char, 256> makeDigitCodes()
{
    std::array<signed char, 256> codes;
    codes.fill(-1);
    for (int code = 0; code < 16; ++code)
        codes[uchar(kDigitAlphabet[code])] = static_cast<signed char>(code);
    return codes;
}
const std::array<signed char, 256> kDigitCodes = makeDigitCodes();

bool allDigits(QByteArrayView value)
{
    for (const char c : value) {
        if (kDigitCodes[uchar(c)] < 0)
            return false;
    }
    return !value.isEmpty();
}

unsigned char *putDigits(unsigned char *out, QByteArrayView value)
{
    for (qsizetype i = 0; i < value.size(); i += 2) {
        const int low = kDigitCodes[uchar(value[i])];
        const int high = i + 1 < value.size() ? kDigitCodes[uchar(value[i + 1])] : 0;
        *out++ = static_cast<unsigned char>(low | high << 4);
    }
    return out;
}

// The step from the row before, 7 bits a byte, low bits first.
unsigned char *putStep(unsigned char *out, quint64 step)
{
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
    if (m_chunks.empty() || kChunkBytes - m_used < kMaxGroupBytes) {
        m_chunks.push_back(std::unique_ptr<unsigned char[]>(new unsigned char[kChunkBytes]));
        m_used = 0;
    }
    m_groups.push_back({quint32(m_chunks.size() - 1), quint32(m_used), recordNumber});
    m_lastRecordNumber = recordNumber - 1;
}

void FoundRecords::append(qint64 recordNumber, const char *raw)
{
    if (m_size % kGroupRows == 0)
        startGroup(recordNumber);
    unsigned char *const start = m_chunks.back().get() + m_used;
    quint32 shape = 0;
    const quint64 step = quint64(recordNumber - m_lastRecordNumber);
    unsigned char *out = start + sizeof shape;
    if (step != 1) {
        shape |= kStepFollows;
        out = putStep(out, step);
    }
    for (int field = 0; field < 5; ++field) {
        const QByteArrayView value = EntryRecord::bytesIn(raw, kAllFields[field]);
        shape |= quint32(value.size()) << kLengthShift[field];
        if (allDigits(value)) {
            shape |= quint32(1) << (kDigitsBit + field);
            out = putDigits(out, value);
        } else {
            std::memcpy(out, value.data(), value.size());
            out += value.size();
        }
    }
    std::memcpy(start, &shape, sizeof shape);
    m_used = out - m_chunks.back().get();
    m_lastRecordNumber = recordNumber;
    ++m_size;
}

FoundRecords::Row FoundRecords::locate(qint64 row) const
{
    const Group &group = m_groups[std::size_t(row / kGroupRows)];
    const unsigned char *at = m_chunks[group.chunk].get() + group.offset;
    qint64 number = group.firstRecordNumber - 1;
    for (qint64 walked = row % kGroupRows;; --walked) {
        quint32 shape;
        std::memcpy(&shape, at, sizeof shape);
        at += sizeof shape;
        quint64 step = 1;
        if (shape & kStepFollows)
            at = takeStep(at, step);
        number += qint64(step);
        if (walked == 0)
            return {shape, at, number};
        at += valuesSize(shape);
    }
}

QByteArray FoundRecords::bytes(qint64 row, Field field) const
{
    const Row found = locate(row);
    const int index = static_cast<int>(field);
    const unsigned char *value = found.values;
    for (int before = 0; before < index; ++before)
        value += keptSize(found.shape, before);
    const int length = lengthOf(found.shape, index);
    if (!keptAsDigits(found.shape, index))
        return QByteArray(reinterpret_cast<const char *>(value), length);
    QByteArray text(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        text[i] = kDigitAlphabet[(value[i / 2] >> (4 * (i % 2))) & 0xf];
    return text;
}

EntryRecord FoundRecords::record(qint64 row) const
{
    EntryRecord record;
    for (const Field field : kAllFields)
        record.setBytes(field, bytes(row, field));
    return record;
}

} // namespace telkaro
