/*
 * Checks that a value is read from an ini file and that writing one value keeps the other lines
 * byte for byte. The data-driven tests put a row's content into a fresh TempWorkDir, make one
 * ProfileFile call and compare the result. The last test makes host calls fail one after another
 * on the same file and expects the old bytes each time it looks. The file is named without a
 * folder, so a TempWorkDir has to be alive while it is used.
 */
#include "platform/Faults.h"
#include "platform/IoStatus.h"
#include "platform/ProfileFile.h"
#include "support/TempWorkDir.h"

#include <QFile>
#include <QtTest>
#include <cerrno>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

const QString kName = QStringLiteral("test.ini");
const QString kSection = QStringLiteral("filenames");

} // namespace

class TestProfileFile : public QObject
{
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void writeChangesOnlyItsLine_data();
    void writeChangesOnlyItsLine();
    void failedWriteLeavesTheFile();
};

// Rows with "ERROR" expect the key not to be found: that is the fallback reads() passes in.
void TestProfileFile::reads_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << QByteArray("[filenames]\r\nkey=abc\r\n") << "abc";
    QTest::newRow("letter case of names") << QByteArray("[FileNames]\r\nKEY=abc\r\n") << "abc";
    QTest::newRow("blanks around") << QByteArray("[filenames]\r\n  key = abc  \r\n") << "abc";
    QTest::newRow("quotes") << QByteArray("[filenames]\r\nkey=\"a b\"\r\n") << "a b";
    QTest::newRow("LF endings") << QByteArray("[filenames]\nkey=abc\n") << "abc";
    QTest::newRow("first of repeated keys") << QByteArray("[filenames]\r\nkey=1\r\nkey=2\r\n") << "1";
    QTest::newRow("other section") << QByteArray("[other]\r\nkey=abc\r\n") << "ERROR";
    QTest::newRow("comment") << QByteArray("[filenames]\r\n;key=abc\r\n") << "ERROR";
    QTest::newRow("missing key") << QByteArray("[filenames]\r\nx=1\r\n") << "ERROR";
    // The length is given because the text starts with a zero byte, where a QByteArray built
    // without it would end.
    QTest::newRow("binary junk") << QByteArray("\x00\xff[\x01=\r\n\r", 7) << "ERROR";
    // A key with nothing after the equals sign is found, so the result is an empty text and not
    // the fallback.
    QTest::newRow("empty value") << QByteArray("[filenames]\r\nkey=\r\n") << "";
}

void TestProfileFile::reads()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, value);
    TempWorkDir dir;
    dir.writeFile(kName, content);
    QCOMPARE(ProfileFile(kName).read().value(kSection, QStringLiteral("key"), QStringLiteral("ERROR")), value);
}

void TestProfileFile::writeChangesOnlyItsLine_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("existing key") << QByteArray("\r\n[filenames]\r\nextention=tkr\r\ndefaultfile=karvo\r\n\r\n")
                                  << QByteArray("\r\n[filenames]\r\nextention=tkr\r\ndefaultfile=NEW\r\n\r\n");
    // The section matches in another letter case and keeps its own line. The key's line is
    // rewritten whole, so "DefaultFile = old" becomes "defaultfile=NEW", but it keeps its LF.
    QTest::newRow("other lines byte for byte")
        << QByteArray("; mine\n[a]\nx = 1 \n[FILENAMES]\nDefaultFile = old\n[b]\ny=2")
        << QByteArray("; mine\n[a]\nx = 1 \n[FILENAMES]\ndefaultfile=NEW\n[b]\ny=2");
    // The new line goes above the blank line that ends the section, not below it.
    QTest::newRow("missing key joins its section")
        << QByteArray("[filenames]\r\nextention=tkr\r\n\r\n[z]\r\n")
        << QByteArray("[filenames]\r\nextention=tkr\r\ndefaultfile=NEW\r\n\r\n[z]\r\n");
    // The unended last line gets its CRLF first; otherwise the new section would run on from
    // "q=1".
    QTest::newRow("missing section is appended")
        << QByteArray("[z]\r\nq=1") << QByteArray("[z]\r\nq=1\r\n[filenames]\r\ndefaultfile=NEW\r\n");
    QTest::newRow("last line without a line end") << QByteArray("[filenames]\r\nextention=tkr")
                                                  << QByteArray("[filenames]\r\nextention=tkr\r\ndefaultfile=NEW\r\n");
    QTest::newRow("section line last, without a line end")
        << QByteArray("[filenames]") << QByteArray("[filenames]\r\ndefaultfile=NEW\r\n");
    // Old lines keep their LF, while an added line ends in CRLF. It goes after the last key, above
    // the closing comment.
    QTest::newRow("LF endings stay") << QByteArray("[filenames]\nextention=tkr\n;end")
                                     << QByteArray("[filenames]\nextention=tkr\ndefaultfile=NEW\r\n;end");
    QTest::newRow("missing file is created") << QByteArray() << QByteArray("[filenames]\r\ndefaultfile=NEW\r\n");
}

void TestProfileFile::writeChangesOnlyItsLine()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    TempWorkDir dir;
    // An empty row stands for no file at all, not for an empty one.
    if (!before.isEmpty())
        dir.writeFile(kName, before);
    QVERIFY(ProfileFile(kName).writeString(kSection, QStringLiteral("defaultfile"), QStringLiteral("NEW")));
    QCOMPARE(dir.readFile(kName), after);
    QCOMPARE(dir.fileNames(), QStringList{kName}); // no temporary file left
}

void TestProfileFile::failedWriteLeavesTheFile()
{
    TempWorkDir dir;
    FaultScope faults;
    const QByteArray before("[filenames]\r\ndefaultfile=old\r\n");
    dir.writeFile(kName, before);
    const ProfileFile file(kName);

    // A failed read must not pass for an empty file, or the write would drop all the other lines.
    faults::injectHost(HostCall::Read, EIO);
    QVERIFY(!file.writeString(kSection, QStringLiteral("defaultfile"), QStringLiteral("NEW")));
    QCOMPARE(dir.readFile(kName), before);
    // The bytes are compared only after the rename has failed as well, so that one check covers
    // both failures.
    faults::injectHost(HostCall::Write, ENOSPC);
    QVERIFY(!file.writeString(kSection, QStringLiteral("defaultfile"), QStringLiteral("NEW")));
    faults::injectHost(HostCall::Rename, EACCES);
    QVERIFY(!file.writeString(kSection, QStringLiteral("defaultfile"), QStringLiteral("NEW")));
    QCOMPARE(dir.readFile(kName), before);
    QCOMPARE(dir.fileNames(), QStringList{kName});

    // No fault is armed for this one. On POSIX a rename over a file needs no write permission on
    // that file, so the refusal depends on its own mode being looked at.
    QFile::setPermissions(kName, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    QVERIFY(!file.writeString(kSection, QStringLiteral("defaultfile"), QStringLiteral("NEW")));
    QCOMPARE(dir.readFile(kName), before);
}

QTEST_GUILESS_MAIN(TestProfileFile)
#include "test_profilefile.moc"
