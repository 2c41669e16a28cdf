#include "sync/SyncRun.h"

#include "core/DirectoryAppend.h"
#include "core/DirectoryFile.h"
#include "platform/FileNames.h"
#include "platform/IoStatus.h"
#include "sync/JournalResolution.h"
#include "sync/SyncState.h"
#include "sync/VdirFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>

namespace telkaro::sync {
namespace {

// A failure that stops the sync, with the file it concerns.
struct SyncStopped
{
    QString file;
    QString why;
};

QString stateFile(const VdirFolder &folder) { return folder.stateFolder() + QStringLiteral("/state"); }

QString journalFile(const VdirFolder &folder) { return folder.stateFolder() + QStringLiteral("/journal"); }

void check(int code, const QString &file, const QString &after = {})
{
    if (code)
        throw SyncStopped{file, io::errorText(code) + after};
}

// The whole records of the file; a file whose length is no multiple of a
// record is left alone, since rewriting it would drop its tail.
std::vector<EntryRecord> readRecords(DirectoryFile &file)
{
    const qint64 bytes = QFileInfo(files::resolve(file.name())).size();
    if (bytes % DirectoryFile::kRecordSize != 0)
        throw SyncStopped{file.name(), QStringLiteral("a partial record at the end (see 'telkaro-tool check')")};
    file.openExisting();
    io::report();
    const qint64 count = file.recordCount();
    io::report();
    std::vector<EntryRecord> records(std::size_t(count < 0 ? 0 : count));
    for (EntryRecord &record : records) {
        file.read(record);
        io::report();
    }
    return records;
}

std::vector<CardInput> gatherCards(const VdirFolder &folder, const SyncState &state)
{
    QHash<QString, CardStamp> known;
    for (const SyncPair &pair : state.pairs)
        known.insert(pair.card, pair.stamp);
    std::vector<CardInput> cards;
    for (const CardFile &file : folder.cards()) {
        CardInput card{file, false, {}};
        const auto found = known.constFind(file.name);
        card.unchanged = found != known.constEnd() && *found == file.stamp;
        if (!card.unchanged)
            check(folder.read(file.name, card.bytes), folder.path() + QLatin1Char('/') + file.name);
        cards.push_back(std::move(card));
    }
    return cards;
}

QByteArray readCard(const VdirFolder &folder, const QString &name)
{
    QByteArray bytes;
    check(folder.read(name, bytes), folder.path() + QLatin1Char('/') + name);
    return bytes;
}

void giveStamps(SyncPlan &plan, const std::vector<CardStamp> &stamps)
{
    QHash<QString, std::size_t> pairOf;
    for (std::size_t i = 0; i < plan.state.pairs.size(); ++i)
        pairOf.insert(plan.state.pairs[i].card, i);
    for (std::size_t i = 0; i < stamps.size(); ++i)
        plan.state.pairs[pairOf.value(plan.cardWrites[i].name)].stamp = stamps[i];
}

// The journal first, on the disk before anything it tells of; then cards,
// the directory file and the state. A sync stopped at any point leaves a
// journal from which the next one tells its work from the user's.
void apply(SyncPlan &plan, const VdirFolder &folder, DirectoryFile &current, const QByteArray &fileBefore)
{
    const QString vdir = folder.path() + QLatin1Char('/');
    SyncJournal journal{plan.state, fileBefore, plan.fileChanged ? fileHashOf(plan.records) : fileBefore};
    journal.after.pairs.insert(journal.after.pairs.end(), plan.ended.begin(), plan.ended.end());
    check(journal.save(journalFile(folder)), journalFile(folder));
    for (SyncPair &pair : plan.state.pairs)
        pair.written = Written::Nothing;
    // In the journal's order, so that the next sync knows a card missing
    // before one that was written for one written and deleted since.
    QHash<QString, std::size_t> position;
    for (std::size_t i = 0; i < plan.state.pairs.size(); ++i)
        position.insert(plan.state.pairs[i].card, i);
    std::stable_sort(plan.cardWrites.begin(), plan.cardWrites.end(),
        [&](const CardWrite &a, const CardWrite &b) { return position.value(a.name) < position.value(b.name); });
    std::vector<std::pair<QString, QByteArray>> cards;
    for (const CardWrite &write : plan.cardWrites)
        cards.emplace_back(write.name, write.bytes);
    std::vector<CardStamp> stamps;
    check(folder.write(cards, stamps), folder.path());
    giveStamps(plan, stamps);
    for (const auto &[name, bytes] : plan.trashCopies)
        check(folder.copyToTrash(name, bytes), folder.trashFolder());
    for (const QString &name : plan.trashMoves)
        check(folder.moveToTrash(name), vdir + name);
    if (plan.fileChanged)
        replaceDirectoryFile(current, plan.records);
    check(plan.state.save(stateFile(folder)), stateFile(folder));
    QFile::remove(journalFile(folder));
}

// What a stopped sync reached, learnt from its journal; saved as the state
// before anything else is done, so that a sync stopped again learns from
// its own journal.
SyncState afterJournal(const VdirFolder &folder, SyncState state, const std::vector<EntryRecord> &records, bool dryRun)
{
    if (!QFile::exists(journalFile(folder)))
        return state;
    SyncJournal journal;
    QString error;
    check(SyncJournal::load(journalFile(folder), journal, error), journalFile(folder));
    if (!error.isEmpty())
        throw SyncStopped{journalFile(folder), error};
    state = resolveJournal(journal, state, records, [&](const QString &name) -> std::optional<QByteArray> {
        QByteArray bytes;
        if (folder.read(name, bytes) != 0)
            return std::nullopt;
        return cardHashOf(bytes);
    });
    if (!dryRun) {
        check(state.save(stateFile(folder)), stateFile(folder));
        QFile::remove(journalFile(folder));
    }
    return state;
}

SyncState loadState(const VdirFolder &folder, const QString &directoryFile, bool fileExists)
{
    SyncState state;
    QString error;
    check(SyncState::load(stateFile(folder), state, error), stateFile(folder));
    if (!error.isEmpty())
        throw SyncStopped{stateFile(folder), error};
    if (!state.directoryFile.isEmpty() && state.directoryFile != directoryFile)
        throw SyncStopped{folder.path(),
            QStringLiteral("last kept in step with %1, not with this file; remove %2 to start afresh")
                .arg(state.directoryFile, folder.stateFolder())};
    const bool hadEntries = std::any_of(
        state.pairs.begin(), state.pairs.end(), [](const SyncPair &pair) { return pair.recordNumber >= 0; });
    if (!fileExists && hadEntries)
        throw SyncStopped{directoryFile,
            io::errorText(io::code::FileNotFound)
                + QStringLiteral(" (its entries were synced before; nothing was changed)")};
    return state;
}

void keepInStep(const QString &fileName, const QString &vdir, bool dryRun, SyncReport &report)
{
    const VdirFolder folder(vdir);
    if (!dryRun)
        check(folder.prepare(), vdir);
    std::optional<VdirFolder::Lock> lock;
    if (!dryRun || QFileInfo(folder.stateFolder()).isDir()) {
        lock.emplace(folder);
        check(lock->code(), folder.stateFolder(), QStringLiteral(" (another sync is running)"));
    }
    if (!dryRun)
        folder.removeLeftovers();
    const bool fileExists = QFileInfo(files::resolve(fileName)).isFile();
    DirectoryFile current(fileName);
    std::vector<EntryRecord> records;
    if (fileExists)
        records = readRecords(current);
    const SyncState state
        = afterJournal(folder, loadState(folder, QFileInfo(fileName).absoluteFilePath(), fileExists), records, dryRun);
    SyncPlan plan = planSync(
        records, state, gatherCards(folder, state), [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); },
        [&](const QString &name) { return readCard(folder, name); });
    plan.state.directoryFile = QFileInfo(fileName).absoluteFilePath();
    report.lines = plan.lines;
    report.notes = plan.notes;
    if (!dryRun && (plan.changesAnything() || !(plan.state == state) || !fileExists)) {
        if (!fileExists)
            plan.fileChanged = true;
        apply(plan, folder, current, fileHashOf(records));
    }
    report.counts = plan.counts;
}

} // namespace

SyncReport syncWithVdir(const QString &fileName, const QString &vdir, bool dryRun)
{
    SyncReport report;
    try {
        keepInStep(fileName, vdir, dryRun, report);
    } catch (const io::IoError &error) {
        report.stoppedAt = fileName;
        report.stopReason = io::errorText(error.code());
    } catch (const SyncStopped &stopped) {
        report.stoppedAt = stopped.file;
        report.stopReason = stopped.why;
    }
    return report;
}

} // namespace telkaro::sync
