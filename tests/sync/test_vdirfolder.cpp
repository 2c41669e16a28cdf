#include "support/TempWorkDir.h"
#include "sync/VdirFolder.h"

#include <QDir>
#include <QFile>
#include <QtTest>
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
    QVERIFY(QDir().mkpath(QStringLiteral("vdir/folder.vcf")));
    constexpr int kCards = 1500;
    for (int n = kCards - 1; n >= 0; --n)
        dir.writeFile(QStringLiteral("vdir/card-%1.vcf").arg(n, 4, 10, QLatin1Char('0')), QByteArray(n, 'x'));
    QCOMPARE(::mkfifo("vdir/fifo.vcf", 0600), 0);
    QVERIFY(QFile::link(QStringLiteral("card-0001.vcf"), QStringLiteral("vdir/link.vcf")));
    dir.writeFile(QStringLiteral("vdir/notes.txt"), "not a card");

    const CardListing listing = VdirFolder(QStringLiteral("vdir")).cards();

    QCOMPARE(int(listing.cards.size()), kCards);
    for (int n = 0; n < kCards; ++n) {
        const CardFile &card = listing.cards[std::size_t(n)];
        QCOMPARE(card.name, QStringLiteral("card-%1.vcf").arg(n, 4, 10, QLatin1Char('0')));
        struct stat st
        {
        };
        QCOMPARE(::stat(QFile::encodeName(QStringLiteral("vdir/") + card.name).constData(), &st), 0);
        QVERIFY(card.stamp == cardStampOf(st));
        QCOMPARE(card.stamp.size, qint64(n));
    }
    QCOMPARE(int(listing.passedOver.size()), 3);
    QCOMPARE(listing.passedOver[0].shownName, QStringLiteral("fifo.vcf"));
    QCOMPARE(listing.passedOver[0].why, QStringLiteral("a FIFO, not a file"));
    QCOMPARE(listing.passedOver[1].shownName, QStringLiteral("folder.vcf"));
    QCOMPARE(listing.passedOver[1].why, QStringLiteral("a folder, not a file"));
    QCOMPARE(listing.passedOver[2].shownName, QStringLiteral("link.vcf"));
    QCOMPARE(listing.passedOver[2].why, QStringLiteral("a link, not a file"));
}

QTEST_GUILESS_MAIN(TestVdirFolder)
#include "test_vdirfolder.moc"
