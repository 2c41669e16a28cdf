#include "sync/SyncRun.h"

#include "core/DirectoryAppend.h"
#include "core/DirectoryFile.h"
#include "core/HistoryChanges.h"
#include "platform/FileNames.h"
#include "platform/IoStatus.h"
#include "platform/ThreadShares.h"
#include "sync/JournalResolution.h"
#include "sync/SyncState.h"
#include "sync/SyncedCards.h"
#include "sync/VdirFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>
#include <numeric>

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

// The cards whose bytes the plan needs, read and hashed on a few threads: a
// card's opening and reading cost the kernel more than the plan's work on
// it. A failure names the first card, in the order of their names, that
// could not be read.
void readCards(const VdirFolder &folder, std::vector<CardInput> &cards)
{
    std::vector<int> codes(cards.size(), 0);
    host::forEachOnThreads(cards.size(), [&](std::size_t i) {
        codes[i] = folder.read(cards[i].file.name, cards[i].bytes);
        if (codes[i] == 0)
            cards[i].hash = cardHashOf(cards[i].bytes);
    });
    for (std::size_t i = 0; i < cards.size(); ++i)
        check(codes[i], folder.path() + QLatin1Char('/') + cards[i].file.name);
}

// The cards the pairs cannot tell: those new or changed since the last sync,
// read, in the order of their names. A card with its pair's stamp is marked
// on its pair instead, so a vdir in step costs no more than a table of the
// pairs by name, whose keys are the pairs' own names. The cards no pair
// names are kept ahead (unless `keptAhead` is left empty, in a dry run)
// while the others are read.
std::vector<CardInput> gatherCards(
    const VdirFolder &folder, SyncState &state, QStringList &lines, std::optional<CardsKeptAhead> *keptAhead)
{
    QHash<QString, SyncPair *> pairs;
    pairs.reserve(qsizetype(state.pairs.size()));
    for (SyncPair &pair : state.pairs) {
        // No sync pairs a card twice: a state that does would find one pair's card gone.
        SyncPair *&named = pairs[pair.card];
        if (named)
            throw SyncStopped{stateFile(folder), QStringLiteral("the file is damaged")};
        named = &pair;
    }
    std::vector<CardInput> cards;
    std::vector<CardFile> unpaired;
    const std::vector<PassedOverFile> passedOver = folder.cards([&](CardFile &&file) {
        SyncPair *pair = pairs.value(file.name, nullptr);
        if (!pair && keptAhead)
            unpaired.push_back(file);
        if (pair && pair->stamp == file.stamp)
            pair->cardUnchanged = true;
        else
            cards.push_back({std::move(file), false, {}, {}});
    });
    QHash<QString, SyncPair *>().swap(pairs);
    if (keptAhead)
        keptAhead->emplace(folder, std::move(unpaired));
    for (const PassedOverFile &file : passedOver)
        lines.append(QStringLiteral("! card %1: %2; left as it is").arg(file.shownName, file.why));
    std::sort(cards.begin(), cards.end(), byCardName);
    readCards(folder, cards);
    return cards;
}

// The card asked back from the trash, as it will be in the vdir.
CardInput trashedCard(const VdirFolder &folder, const QString &name)
{
    const QString trashed = folder.trashFolder() + QLatin1Char('/') + name;
    if (name.contains(QLatin1Char('/')) || !name.endsWith(QLatin1String(".vcf")))
        throw SyncStopped{trashed, io::errorText(io::code::InvalidFilename)};
    const QString inVdir = folder.path() + QLatin1Char('/') + name;
    if (QFileInfo::exists(inVdir))
        throw SyncStopped{inVdir, QStringLiteral("a card of this name is in the vdir; nothing was changed")};
    CardInput card;
    check(folder.readTrashed(name, card.file, card.bytes), trashed);
    return card;
}

// How far a sync got with its plan: a line is told once its step is done.
struct Progress
{
    bool restored = false;
    std::size_t cardsWritten = 0;
    std::size_t trashMoves = 0;
    bool fileReplaced = false;

    bool done(const LineStep &step) const
    {
        switch (step.kind) {
        case LineStep::CardWrite:
            return step.index < cardsWritten;
        case LineStep::TrashMove:
            return step.index < trashMoves;
        case LineStep::FileReplace:
            return fileReplaced;
        case LineStep::Finding:
            break;
        }
        return true;
    }
};

QByteArray readCard(const VdirFolder &folder, const QString &name)
{
    QByteArray bytes;
    check(folder.read(name, bytes), folder.path() + QLatin1Char('/') + name);
    return bytes;
}

// Where each card written is among the pairs of the new state.
QHash<QString, std::size_t> writtenPairs(const SyncPlan &plan)
{
    QHash<QString, std::size_t> pairOf;
    for (std::size_t i = 0; i < plan.state.pairs.size(); ++i) {
        if (plan.state.pairs[i].written == Written::Card)
            pairOf.insert(plan.state.pairs[i].card, i);
    }
    return pairOf;
}

void giveStamps(SyncPlan &plan, const QHash<QString, std::size_t> &pairOf, const std::vector<CardStamp> &stamps)
{
    for (std::size_t i = 0; i < stamps.size(); ++i)
        plan.state.pairs[pairOf.value(plan.cardWrites[i].name)].stamp = stamps[i];
}

// The cards in the journal's order, so that the next sync takes a card
// missing before one that was written for one written and deleted since;
// the lines follow their cards.
void orderCardWrites(SyncPlan &plan, const QHash<QString, std::size_t> &position)
{
    std::vector<std::size_t> order(plan.cardWrites.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return position.value(plan.cardWrites[a].name) < position.value(plan.cardWrites[b].name);
    });
    std::vector<std::size_t> moved(order.size());
    std::vector<CardWrite> ordered;
    for (std::size_t i = 0; i < order.size(); ++i) {
        moved[order[i]] = i;
        ordered.push_back(std::move(plan.cardWrites[order[i]]));
    }
    plan.cardWrites = std::move(ordered);
    for (PlanLine &line : plan.lines) {
        if (line.step.kind == LineStep::CardWrite)
            line.step.index = moved[line.step.index];
    }
}

// What the journal tells: the pairs that differ from the last state, in the
// new state's order (the order the cards are written in), and those ended.
SyncJournal journalOf(const SyncPlan &plan, const QByteArray &fileBefore)
{
    SyncJournal journal;
    journal.changes.directoryFile = plan.state.directoryFile;
    for (const SyncPair &pair : plan.state.pairs) {
        if (pair.changed)
            journal.changes.pairs.push_back(pair);
    }
    journal.changes.pairs.insert(journal.changes.pairs.end(), plan.ended.begin(), plan.ended.end());
    journal.fileBefore = fileBefore;
    journal.fileAfter = plan.fileChanged ? fileHashOf(plan.records) : fileBefore;
    journal.baseGeneration = plan.state.generation;
    return journal;
}

// The entries the sync blanks reach the history's disk before the file is replaced.
void replaceKeepingHistory(
    DirectoryFile &current, const std::vector<EntryRecord> &before, const std::vector<EntryRecord> &after)
{
    History history(current.name());
    history.append(blankedBySync(before, after));
    replaceDirectoryFile(current, after);
    history.markDone();
}

// The journal first, on the disk before anything it tells of; then the
// restore, cards, the trash, the directory file and the state. A sync
// stopped at any point leaves a journal from which the next one tells its
// work from the user's.
void apply(SyncPlan &plan, const VdirFolder &folder, DirectoryFile &current, const std::vector<EntryRecord> &before,
    const SyncOptions &options, const QByteArray &fileBefore, Progress &progress)
{
    const QString &restore = options.restore;
    const QString vdir = folder.path() + QLatin1Char('/');
    const QHash<QString, std::size_t> written = writtenPairs(plan);
    orderCardWrites(plan, written);
    check(journalOf(plan, fileBefore).save(journalFile(folder)), journalFile(folder));
    for (SyncPair &pair : plan.state.pairs) {
        pair.written = Written::Nothing;
        pair.changed = false;
    }
    ++plan.state.generation;
    if (!restore.isEmpty()) {
        check(folder.restoreFromTrash(restore), folder.trashFolder() + QLatin1Char('/') + restore);
        progress.restored = true;
    }
    std::vector<CardStamp> stamps;
    const int writeCode = folder.write(plan.cardWrites, stamps);
    progress.cardsWritten = stamps.size();
    giveStamps(plan, written, stamps);
    check(writeCode, folder.path());
    const SyncedCards synced(folder);
    for (const TrashCopy &copy : plan.trashCopies) {
        check(copy.keptFirst ? synced.toTrash(copy.last, copy.bytes, options.phones)
                             : folder.copyToTrash(copy.name, copy.bytes),
            folder.trashFolder());
    }
    for (const QString &name : plan.trashMoves) {
        check(folder.moveToTrash(name), vdir + name);
        ++progress.trashMoves;
    }
    if (plan.fileChanged) {
        replaceKeepingHistory(current, before, plan.records);
        progress.fileReplaced = true;
    }
    check(plan.state.save(stateFile(folder)), stateFile(folder));
    QFile::remove(journalFile(folder));
}

void refuseAnotherFile(const VdirFolder &folder, const QString &keptWith, const QString &directoryFile)
{
    if (!keptWith.isEmpty() && keptWith != directoryFile)
        throw SyncStopped{folder.path(),
            QStringLiteral("last kept in step with %1, not with this file; remove %2 to start afresh")
                .arg(keptWith, folder.stateFolder())};
}

// What a stopped sync reached, learnt from its journal; saved as the state
// before anything else is done, so that a sync stopped again learns from
// its own journal.
SyncState afterJournal(const VdirFolder &folder, SyncState state, const QString &directoryFile,
    const std::vector<EntryRecord> &records, bool dryRun)
{
    if (!QFile::exists(journalFile(folder)))
        return state;
    SyncJournal journal;
    QString error;
    check(SyncJournal::load(journalFile(folder), journal, error), journalFile(folder));
    if (!error.isEmpty())
        throw SyncStopped{journalFile(folder), error};
    // A stopped first sync of another file leaves no state to tell it, only its journal.
    refuseAnotherFile(folder, journal.changes.directoryFile, directoryFile);
    // A journal over another state than this one is of a sync that went on
    // to save its state: nothing is left to learn from it.
    const bool outlived = journal.baseGeneration != state.generation;
    if (!outlived) {
        state = resolveJournal(journal, state, records, [&](const QString &name) -> std::optional<CardHash> {
            QByteArray bytes;
            if (folder.read(name, bytes) != 0)
                return std::nullopt;
            return cardHashOf(bytes);
        });
        ++state.generation;
    }
    if (!dryRun) {
        if (!outlived)
            check(state.save(stateFile(folder)), stateFile(folder));
        QFile::remove(journalFile(folder));
    }
    return state;
}

QStringList told(const SyncPlan &plan, const Progress &progress, const QString &restore)
{
    QStringList lines;
    if (!restore.isEmpty() && progress.restored)
        lines.append(QStringLiteral("+ card %1 back from the trash").arg(restore));
    for (const PlanLine &line : plan.lines) {
        if (progress.done(line.step))
            lines.append(line.text);
    }
    return lines;
}

SyncState loadState(const VdirFolder &folder, const QString &directoryFile, bool fileExists, bool dryRun)
{
    SyncState state;
    QString error;
    // The card copies a state of the first format held stand for the cards
    // deleted since; the other cards are kept from the vdir at the end.
    int keptCode = 0;
    const SyncedCards synced(folder);
    const FormerCopy keepCopy = [&](const QString &card, const QByteArray &bytes) {
        if (keptCode == 0)
            keptCode = synced.keepFormerCopy(card, bytes);
    };
    check(SyncState::load(stateFile(folder), state, error, dryRun ? FormerCopy() : keepCopy), stateFile(folder));
    if (!error.isEmpty())
        throw SyncStopped{stateFile(folder), error};
    check(keptCode, folder.syncedFolder());
    refuseAnotherFile(folder, state.directoryFile, directoryFile);
    const bool hadEntries = std::any_of(
        state.pairs.begin(), state.pairs.end(), [](const SyncPair &pair) { return pair.recordNumber >= 0; });
    if (!fileExists && hadEntries)
        throw SyncStopped{directoryFile,
            io::errorText(io::code::FileNotFound)
                + QStringLiteral(" (its entries were synced before; nothing was changed)")};
    return state;
}

void keepInStep(const QString &fileName, const QString &vdir, const SyncOptions &options, SyncReport &report)
{
    const bool dryRun = options.dryRun;
    const VdirFolder folder(vdir);
    if (!dryRun)
        check(folder.prepare(), vdir);
    std::optional<VdirFolder::Lock> lock;
    if (!dryRun || QFileInfo(folder.stateFolder()).isDir()) {
        lock.emplace(folder);
        check(lock->code(), folder.stateFolder(),
            lock->heldByAnother() ? QStringLiteral(" (another sync is running)") : QString());
    }
    if (!dryRun)
        folder.removeLeftovers();
    const bool fileExists = QFileInfo(files::resolve(fileName)).isFile();
    DirectoryFile current(fileName);
    std::vector<EntryRecord> records;
    if (fileExists)
        records = readRecords(current);
    const QString absoluteName = QFileInfo(fileName).absoluteFilePath();
    SyncState state
        = afterJournal(folder, loadState(folder, absoluteName, fileExists, dryRun), absoluteName, records, dryRun);
    std::optional<CardsKeptAhead> keptAhead;
    std::vector<CardInput> cards = gatherCards(folder, state, report.lines, dryRun ? nullptr : &keptAhead);
    if (!options.restore.isEmpty())
        cards.push_back(trashedCard(folder, options.restore));
    const bool saveAnew = state.olderFormat || state.directoryFile != absoluteName;
    SyncPlan plan = planSync(
        records, std::move(state), cards, [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); },
        [&](const QString &name) { return readCard(folder, name); }, options.phones);
    plan.state.directoryFile = absoluteName;
    report.notes = plan.notes;
    report.counts = plan.counts;
    Progress progress;
    if (dryRun) {
        progress = {true, plan.cardWrites.size(), std::size_t(plan.trashMoves.size()), true};
    } else if (plan.changesAnything() || plan.stateChanged || saveAnew || !fileExists || !options.restore.isEmpty()) {
        if (!fileExists)
            plan.fileChanged = true;
        try {
            apply(plan, folder, current, records, options, fileHashOf(records), progress);
        } catch (...) {
            report.lines += told(plan, progress, options.restore);
            throw;
        }
    }
    report.lines += told(plan, progress, options.restore);
    if (dryRun)
        return;
    // What the plan was made of goes before the synced cards are listed.
    std::vector<CardInput>().swap(cards);
    std::vector<EntryRecord>().swap(records);
    folder.emptyTrashOlderThan(kTrashDays);
    keptAhead->claim();
    check(SyncedCards(folder).refresh(plan.state.pairs), folder.syncedFolder());
}

} // namespace

SyncReport syncWithVdir(const QString &fileName, const QString &vdir, const SyncOptions &options)
{
    SyncReport report;
    try {
        keepInStep(fileName, vdir, options, report);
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
