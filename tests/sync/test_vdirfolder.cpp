/*
 * Checks that VdirFolder::cards hands over each regular .vcf file with its stamp and returns the
 * other .vcf entries with a reason. The folder gets 1500 cards, a FIFO, a subfolder, a symbolic
 * link and a text file. Cards are sorted before they are compared, while the passed-over entries
 * are compared in the order returned.
 */
#include "support/TempWorkDir.h"
#include "sync/VdirFolder.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <algorithm>
#include <sys/stat.h>

using namespace telkaro;
using namespace telkaro::sync;
using namespace telkaro::testing;

class TestVdirFolder : public QObject
{
    Q_OBJECT

private slots:
    void listsEveryCardWithItsStampAndNamesTheRest();
};

// Enough cards for the listing to stat them on several threads.
void TestVdirFolder::listsEveryCardWithItsStampAndNamesTheRest()
{
    TempWorkDir dir;
    // This makes vdir as well as the subfolder, whose name ends in .vcf so that only its type can
    // rule it out.
    QVERIFY(QDir().mkpath(QStringLiteral("vdir/folder.vcf")));
    constexpr int kCards = 1500;
    // Writing from the highest number down keeps creation order apart from name order. Card n
    // holds n bytes, so card-0007.vcf has size 7 and a stamp given to the wrong card shows up.
    for (int n = kCards - 1; n >= 0; --n)
        dir.writeFile(QStringLiteral("vdir/card-%1.vcf").arg(n, 4, 10, QLatin1Char('0')), QByteArray(n, 'x'));
    QCOMPARE(::mkfifo("vdir/fifo.vcf", 0600), 0);
    // The target is relative to vdir and is a real card, so the entry is passed over for being a
    // link, not for being broken.
    QVERIFY(QFile::link(QStringLiteral("card-0001.vcf"), QStringLiteral("vdir/link.vcf")));
    dir.writeFile(QStringLiteral("vdir/notes.txt"), "not a card");

    std::vector<CardFile> cards;
    const std::vector<PassedOverFile> passedOver
        = VdirFolder(QStringLiteral("vdir")).cards([&cards](CardFile &&card) { cards.push_back(std::move(card)); });

    QCOMPARE(int(cards.size()), kCards);
    // The four padded digits make name order the same as number order, so index n is card n.
    std::sort(cards.begin(), cards.end(), [](const CardFile &a, const CardFile &b) { return a.name < b.name; });
    for (int n = 0; n < kCards; ++n) {
        const CardFile &card = cards[std::size_t(n)];
        QCOMPARE(card.name, QStringLiteral("card-%1.vcf").arg(n, 4, 10, QLatin1Char('0')));
        struct stat st
        {
        };
        QCOMPARE(::stat(QFile::encodeName(QStringLiteral("vdir/") + card.name).constData(), &st), 0);
        QVERIFY(card.stamp == cardStampOf(st));
        QCOMPARE(card.stamp.size, qint64(n));
    }
    // notes.txt is in neither list: an entry without the .vcf ending is not reported.
    QCOMPARE(int(passedOver.size()), 3);
    QCOMPARE(passedOver[0].shownName, QStringLiteral("fifo.vcf"));
    QCOMPARE(passedOver[0].why, QStringLiteral("a FIFO, not a file"));
    QCOMPARE(passedOver[1].shownName, QStringLiteral("folder.vcf"));
    QCOMPARE(passedOver[1].why, QStringLiteral("a folder, not a file"));
    QCOMPARE(passedOver[2].shownName, QStringLiteral("link.vcf"));
    QCOMPARE(passedOver[2].why, QStringLiteral("a link, not a file"));
}

QTEST_GUILESS_MAIN(TestVdirFolder)
#include "test_vdirfolder.moc"
