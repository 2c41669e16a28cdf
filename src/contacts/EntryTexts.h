#pragma once

#include "core/EntryRecord.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace telkaro::contacts {

// One entry as an address book holds it: five texts of any length and any
// characters, before they are fitted into a record.
class EntryTexts
{
public:
    QString &operator[](Field field) { return m_values[static_cast<int>(field)]; }
    const QString &operator[](Field field) const { return m_values[static_cast<int>(field)]; }
    bool operator==(const EntryTexts &other) const { return m_values == other.m_values; }

private:
    std::array<QString, 5> m_values;
};

// One entry that a reader found, with what of it the five texts do not hold.
struct ReadEntry
{
    EntryTexts texts;
    QStringList notes; // "2 more phone numbers not stored: ..."
};

// Where a reader hands on what it finds, in the input's order, so that a
// million entries never wait in memory as texts.
class ReadSink
{
public:
    virtual ~ReadSink() = default;
    // About the file or a line of it: "line 7: ..., skipped".
    virtual void note(const QString &text) = 0;
    virtual void entry(ReadEntry &&entry) = 0;
};

// What a reader made of a whole input file: every entry and what was
// skipped or assumed on the way, or the reason the file cannot be read at
// all (then no entry is to be used).
struct ReadResult : ReadSink
{
    std::vector<ReadEntry> entries;
    QStringList notes;
    QString error; // empty when the file was read

    void note(const QString &text) override { notes.append(text); }
    void entry(ReadEntry &&entry) override { entries.push_back(std::move(entry)); }

    static ReadResult invalid(const QString &why)
    {
        ReadResult result;
        result.error = why;
        return result;
    }
};

// A reader of one input file, made once it has read the file far enough to
// know whether it can be read at all.
class EntryReader
{
public:
    virtual ~EntryReader() = default;
    // Why the file cannot be read, or empty.
    virtual const QString &error() const = 0;
    // Hands on what the file holds, in its order, each entry as soon as it
    // is read; nothing when error() is set.
    virtual void readEntries(ReadSink &sink) const = 0;
};

// Everything a reader hands on, collected, or its error.
ReadResult readAll(const EntryReader &reader);

} // namespace telkaro::contacts
