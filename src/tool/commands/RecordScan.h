#pragma once

#include "contacts/phone/HeldScan.h"
#include "core/Search.h"
#include "platform/IoStatus.h"
#include "tool/CommandLine.h"
#include "tool/ListingWriter.h"

namespace telkaro::tool {

// Opens and closes the file once, so that a file that cannot be read is
// named with its reason before the search, which would only say "not open".
// Throws io::IoError.
void probe(const QString &fileName);

struct EveryRecord
{
    bool matches(const char *) const { return true; }
};

// Hands each record of FILE (the first argument) that `scan` finds to `sink`
// and counts it in `found`; scan(fileName, add) calls add(recordNumber, raw)
// for each. When a read fails partway, what was handed on stands and the
// Failure follows.
template <typename Scan, typename Sink>
void writeScanned(const Invocation &invocation, Scan &&scan, Sink &sink, qint64 &found)
{
    const QString &fileName = invocation.arguments.at(0);
    const auto add = [&](qint64 recordNumber, const char *raw) {
        sink.add(recordNumber, raw);
        ++found;
    };
    try {
        probe(fileName);
        scan(fileName, add);
    } catch (const io::IoError &error) {
        sink.flush();
        throw ioFailure(fileName, error);
    }
    sink.flush();
}

// The records the rule matches, as the scan finds them.
template <typename Rule, typename Sink>
void writeMatches(const Invocation &invocation, const Rule &rule, Sink &sink, qint64 &found)
{
    writeScanned(
        invocation, [&rule](const QString &fileName, const auto &add) { scanMatches(fileName, rule, add); }, sink,
        found);
}

// The same for a rule that reads its number with the dialling rules while the
// file is read (contacts::scanHeld).
template <typename Rule, typename Sink>
void writeHeldMatches(const Invocation &invocation, const Rule &rule, Sink &sink, qint64 &found)
{
    writeScanned(
        invocation, [&rule](const QString &fileName, const auto &add) { contacts::scanHeld(fileName, rule, add); },
        sink, found);
}

// Prints each record the rule matches as a line of 'list'; returns how many.
template <typename Rule> qint64 printMatches(const Invocation &invocation, Streams &streams, const Rule &rule)
{
    ListingWriter lines(streams.out);
    qint64 found = 0;
    writeMatches(invocation, rule, lines, found);
    return found;
}

// The same for a rule that reads its number while the file is read.
template <typename Rule> qint64 printHeldMatches(const Invocation &invocation, Streams &streams, const Rule &rule)
{
    ListingWriter lines(streams.out);
    qint64 found = 0;
    writeHeldMatches(invocation, rule, lines, found);
    return found;
}

} // namespace telkaro::tool
