/*
 * Checks that CardsKeptAhead hard-links newly listed cards into the kept folder inside the vdir,
 * and that those links last only when claimed. The one test lists the folder, swaps a card behind
 * the listing's back, then keeps the cards twice, first claimed and then not. Hard links are told
 * from copies by inode number, and files kept earlier by their contents as well.
 */
#include "support/TempWorkDir.h"
#include "sync/SyncedCards.h"
#include "sync/VdirFolder.h"

#include <QFile>
#include <QtTest>
#include <sys/stat.h>

using namespace telkaro;
using namespace telkaro::sync;
using namespace telkaro::testing;

namespace {

const QString kVdir = QStringLiteral("vdir");

qint64 inodeOf(const QString &path)
{
    struct stat st
    {
    };
    // lstat looks at the name itself, so a symbolic link would show its own inode and could not
    // pass for a hard link. A missing file gives -1.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_ino) : -1;
}

QString inVdir(const QString &name) { return kVdir + QLatin1Char('/') + name; }
QString kept(const QString &name) { return kVdir + QStringLiteral("/.telkaro/synced/") + name; }

std::vector<CardFile> listed(const VdirFolder &folder)
{
    std::vector<CardFile> cards;
    folder.cards([&cards](CardFile &&card) { cards.push_back(std::move(card)); });
    return cards;
}

} // namespace

class TestSyncedCards : public QObject
{
    Q_OBJECT

private slots:
    void newCardsAreKeptAheadAsTheListingFoundThem();
};

// A card is kept as the listing found it: one replaced since is not kept,
// and nothing kept under a card's name is replaced.
void TestSyncedCards::newCardsAreKeptAheadAsTheListingFoundThem()
{
    TempWorkDir dir;
    const VdirFolder folder(kVdir);
    QCOMPARE(folder.prepare(), 0);
    for (const char *name : {"new.vcf", "replaced.vcf", "kept.vcf", "copied.vcf"})
        dir.writeFile(inVdir(QString::fromLatin1(name)), QByteArray("BEGIN:VCARD\r\n") + name);
    dir.writeFile(kept(QStringLiteral("kept.vcf")), "kept before");
    // A copy kept as "copied.vcf.copy" counts as keeping copied.vcf, so no link may appear beside
    // it.
    dir.writeFile(kept(QStringLiteral("copied.vcf.copy")), "copied before");
    const qint64 keptBefore = inodeOf(kept(QStringLiteral("kept.vcf")));
    const std::vector<CardFile> found = listed(folder);
    QCOMPARE(found.size(), std::size_t(4));
    // The replacement is written while the old file still exists, so the two cannot share an inode
    // number, as they might if the old one were removed first.
    dir.writeFile(inVdir(QStringLiteral("replaced.vcf.new")), "replaced since");
    QVERIFY(QFile::remove(inVdir(QStringLiteral("replaced.vcf"))));
    QVERIFY(QFile::rename(inVdir(QStringLiteral("replaced.vcf.new")), inVdir(QStringLiteral("replaced.vcf"))));

    // claim() runs before the temporary is destroyed at the end of the statement, so the links
    // outlive it.
    CardsKeptAhead(folder, found).claim();

    QCOMPARE(inodeOf(kept(QStringLiteral("new.vcf"))), inodeOf(inVdir(QStringLiteral("new.vcf"))));
    QVERIFY(!QFile::exists(kept(QStringLiteral("replaced.vcf"))));
    QCOMPARE(inodeOf(kept(QStringLiteral("kept.vcf"))), keptBefore);
    QCOMPARE(dir.readFile(kept(QStringLiteral("kept.vcf"))), QByteArray("kept before"));
    QVERIFY(!QFile::exists(kept(QStringLiteral("copied.vcf"))));
    QCOMPARE(dir.readFile(kept(QStringLiteral("copied.vcf.copy"))), QByteArray("copied before"));

    // Not claimed: the links made go again, what was kept before stays.
    QVERIFY(QFile::remove(kept(QStringLiteral("new.vcf"))));
    {
        // The fresh listing has the present stamp of replaced.vcf, so that card is no longer out
        // of date here. The inner braces end the object unclaimed before the checks.
        const CardsKeptAhead unclaimed(folder, listed(folder));
    }
    QVERIFY(!QFile::exists(kept(QStringLiteral("new.vcf"))));
    QVERIFY(!QFile::exists(kept(QStringLiteral("replaced.vcf"))));
    QCOMPARE(dir.readFile(kept(QStringLiteral("kept.vcf"))), QByteArray("kept before"));
}

QTEST_GUILESS_MAIN(TestSyncedCards)
#include "test_syncedcards.moc"
