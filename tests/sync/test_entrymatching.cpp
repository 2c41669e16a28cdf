#include "support/RecordFixture.h"
#include "sync/EntryMatching.h"

#include <QtTest>

using namespace telkaro;
using namespace telkaro::testing;
using namespace telkaro::sync;

namespace {

// "Anna Berg 555-1" makes an entry; "" a blank record.
EntryRecord parsed(const QString &text)
{
    const QStringList words = text.split(QLatin1Char(' '));
    return text.isEmpty() ? EntryRecord() : entry(words.value(0), words.value(1), words.value(2));
}

SyncPair pairOf(qint64 recordNumber, const EntryRecord &values)
{
    SyncPair pair;
    pair.recordNumber = recordNumber;
    pair.entry = values;
    return pair;
}

// The last sync's entries: "3:Anna Berg 555-1" is record 3.
std::vector<SyncPair> before(const QStringList &texts)
{
    std::vector<SyncPair> pairs;
    for (const QString &text : texts) {
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        pairs.push_back(pairOf(text.first(colon).toLongLong(), valuesOnly(parsed(text.sliced(colon + 1)))));
    }
    return pairs;
}

// The matching over the pairs in place, as a sync hands them over.
EntryMatch matched(const std::vector<SyncPair> &last, const std::vector<EntryRecord> &now)
{
    std::vector<const SyncPair *> pairs;
    for (const SyncPair &pair : last)
        pairs.push_back(&pair);
    return matchEntries(pairs, now);
}

std::vector<EntryRecord> records(const QStringList &texts)
{
    std::vector<EntryRecord> file;
    for (const QString &text : texts)
        file.push_back(parsed(text));
    return file;
}

using Numbers = std::vector<qint64>;

} // namespace

Q_DECLARE_METATYPE(Numbers)

class TestEntryMatching : public QObject
{
    Q_OBJECT

private slots:
    void matchesByContentAndOrder_data();
    void matchesByContentAndOrder();
    void aLargeFileWithOneChangeMatchesEveryEntry();
};

void TestEntryMatching::matchesByContentAndOrder_data()
{
    QTest::addColumn<QStringList>("last");
    QTest::addColumn<QStringList>("now");
    QTest::addColumn<Numbers>("recordOf");
    QTest::addColumn<Numbers>("added");

    const QStringList abc = {"0:Anna Berg 1", "1:Bo Lund 2", "2:Carl Dahl 3"};
    QTest::newRow("unchanged") << abc << QStringList{"Anna Berg 1", "Bo Lund 2", "Carl Dahl 3"} << Numbers{0, 1, 2}
                               << Numbers{};
    QTest::newRow("renumbered by a compaction")
        << QStringList{"0:Anna Berg 1", "2:Bo Lund 2", "5:Carl Dahl 3"}
        << QStringList{"Anna Berg 1", "Bo Lund 2", "Carl Dahl 3"} << Numbers{0, 1, 2} << Numbers{};
    QTest::newRow("a DONE in place") << abc << QStringList{"Anna Berg 1", "Bo Lund 9", "Carl Dahl 3"}
                                     << Numbers{0, 1, 2} << Numbers{};
    QTest::newRow("a name corrected in place")
        << abc << QStringList{"Anna Berg 1", "Bob Lund 2", "Carl Dahl 3"} << Numbers{0, 1, 2} << Numbers{};
    QTest::newRow("blanked, not compacted")
        << abc << QStringList{"Anna Berg 1", "", "Carl Dahl 3"} << Numbers{0, -1, 2} << Numbers{};
    QTest::newRow("a DONE, a blanking and a compaction")
        << QStringList{"0:Anna Berg 1", "1:Bo Lund 2", "2:Carl Dahl 3", "3:Dora Lind 4"}
        << QStringList{"Anna Berg 1", "Carl Dahl 3", "Dora Lind 9"} << Numbers{0, -1, 1, 2} << Numbers{};
    QTest::newRow("blanked next to a changed one")
        << QStringList{"0:Anna Berg 1", "1:Bo Lund 2", "2:Carl Dahl 3", "3:Dora Lind 4"}
        << QStringList{"Anna Berg 1", "Bo Lund 8", "Dora Lind 4"} << Numbers{0, 1, -1, 2} << Numbers{};
    QTest::newRow("rewritten in place, nothing in common but the place")
        << abc << QStringList{"Anna Berg 1", "Eva Falk 7", "Carl Dahl 3"} << Numbers{0, 1, 2} << Numbers{};
    QTest::newRow("rewritten elsewhere, nothing in common")
        << abc << QStringList{"Eva Falk 7", "Anna Berg 1", "Carl Dahl 3"} << Numbers{1, -1, 2} << Numbers{0};
    QTest::newRow("appended") << abc << QStringList{"Anna Berg 1", "Bo Lund 2", "Carl Dahl 3", "Nina Nyberg 5"}
                              << Numbers{0, 1, 2} << Numbers{3};
    QTest::newRow("a blank record filled")
        << QStringList{"0:Anna Berg 1", "2:Carl Dahl 3"} << QStringList{"Anna Berg 1", "Nina Nyberg 5", "Carl Dahl 3"}
        << Numbers{0, 2} << Numbers{1};
    QTest::newRow("everything gone") << abc << QStringList{"", ""} << Numbers{-1, -1, -1} << Numbers{};
    QTest::newRow("a first sync") << QStringList{} << QStringList{"Anna Berg 1", "", "Bo Lund 2"} << Numbers{}
                                  << Numbers{0, 2};
}

void TestEntryMatching::matchesByContentAndOrder()
{
    QFETCH(QStringList, last);
    QFETCH(QStringList, now);
    QFETCH(Numbers, recordOf);
    QFETCH(Numbers, added);
    const EntryMatch match = matched(before(last), records(now));
    QCOMPARE(match.recordOf, recordOf);
    QCOMPARE(match.added, added);
}

void TestEntryMatching::aLargeFileWithOneChangeMatchesEveryEntry()
{
    std::vector<SyncPair> last;
    std::vector<EntryRecord> now;
    for (int n = 0; n < 20000; ++n) {
        const EntryRecord record = entry(QStringLiteral("N%1").arg(n), QStringLiteral("S"), QString::number(n % 7));
        last.push_back(pairOf(2 * n, record)); // every other record was blank
        now.push_back(record);
    }
    now[12345].setText(Field::Phone1, QStringLiteral("new"));
    now.erase(now.begin() + 500);
    const EntryMatch match = matched(last, now);
    QCOMPARE(match.added, Numbers{});
    QCOMPARE(match.recordOf[500], -1);
    QCOMPARE(match.recordOf[499], 499);
    QCOMPARE(match.recordOf[501], 500);
    QCOMPARE(match.recordOf[12345], 12344); // the changed one
    QCOMPARE(match.recordOf[12346], 12345);
    QCOMPARE(match.recordOf[19999], 19998);
}

QTEST_GUILESS_MAIN(TestEntryMatching)
#include "test_entrymatching.moc"
