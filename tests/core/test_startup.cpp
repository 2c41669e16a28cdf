/*
 * Checks what start-up settles: which directory file becomes the current one, which extension
 * holds, and what is written to the folder on the way. Each test lays files in a fresh working
 * directory, calls settleCurrentFile and compares its choice with the bytes on disk. Command line
 * parameters come first, then the default file named in the settings, then the sample file karvo,
 * which is written anew in each of these starts that succeeds. The last tests turn to the settings
 * file alone, its missing keys and the rewriting of a single value.
 */
#include "core/Settings.h"
#include "core/Startup.h"
#include "platform/Faults.h"
#include "platform/IoStatus.h"
#include "support/RecordFixture.h"
#include "support/TempWorkDir.h"

#include <QDir>
#include <QtTest>
#include <cerrno>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

// The key is spelled extention in the settings files laid out below as well, so a change of
// spelling has to reach them all. The blank lines at both ends belong to the expected bytes.
const QByteArray kDefaultSettings("\r\n[filenames]\r\nextention=tkr\r\ndefaultfile=karvo\r\n\r\n");

// The one sample record byte by byte: five texts, each with its length in the first byte, and
// zeros wherever nothing is put. The first four start 21 bytes apart, which leaves room for 20
// characters each.
QByteArray sampleBytes()
{
    QByteArray bytes(135, '\0');
    auto put = [&bytes](int offset, const QByteArray &value) {
        // "KARVO" at offset 0 puts 5 in byte 0 and the letters in bytes 1 to 5. As many bytes are
        // replaced as are put in, so the array keeps its 135 bytes.
        bytes[offset] = char(value.size());
        bytes.replace(offset + 1, value.size(), value);
    };
    put(0, "KARVO");
    put(21, "ZIDUZOD");
    put(42, "(021)555-0142");
    put(63, "(021)555-0143");
    put(84, "Makers of small utilities");
    return bytes;
}

// "name=content" pairs; a name ending in "/" is a folder.
void lay(const TempWorkDir &dir, const QStringList &files)
{
    for (const QString &file : files) {
        // Only the first equals sign separates, so settings lines with signs of their own stay
        // whole. An entry without one, such as "friends.tkr", becomes an empty file.
        const qsizetype equals = file.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? file : file.left(equals);
        // The path is relative and so depends on the working directory being that of the fixture
        // at this moment.
        if (name.endsWith(QLatin1Char('/')))
            QDir().mkpath(name);
        else
            dir.writeFile(name, equals < 0 ? QByteArray() : file.mid(equals + 1).toUtf8().replace("\\n", "\r\n"));
    }
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init() { io::take(); }

    void firstStartInAnEmptyFolder();
    void choosesTheCurrentFile_data();
    void choosesTheCurrentFile();
    void longWorkingDirectoryDoesNotCutTheName();
    void sampleFileIsResetToItsOneEntry();
    void leftoverTemporaryNameStaysAside();
    void failuresToWriteEndStartup_data();
    void failuresToWriteEndStartup();
    void isSampleFile_data();
    void isSampleFile();
    void settingsReadErrorForWhateverIsMissing();
    void writeDefaultFileNameKeepsTheRest();
    void aLastLineWithoutLineEndKeepsItsValue();
};

void TestStartup::firstStartInAnEmptyFolder()
{
    TempWorkDir dir;
    // Without parameters or files, both the settings and the sample have to be made, and the
    // choice follows from them.
    const StartupChoice choice = settleCurrentFile({});
    QCOMPARE(choice.currentFile, QStringLiteral("karvo.tkr"));
    QCOMPARE(choice.extension, QStringLiteral("tkr"));
    QCOMPARE(dir.readFile(QStringLiteral("telkaro.ini")), kDefaultSettings);
    QCOMPARE(kDefaultSettings.size(), 51);
    QCOMPARE(dir.readFile(QStringLiteral("karvo.tkr")), sampleBytes());
    // The full list also shows that writing the two files leaves no temporary one behind.
    QCOMPARE(dir.fileNames(), QStringList({"karvo.tkr", "telkaro.ini"}));
}

void TestStartup::choosesTheCurrentFile_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<QString>("current"); // "@/" stands for the working directory and a slash
    QTest::addColumn<QString>("extension");

    // The base name and the extension are stored apart and joined with a dot, here to friends.tkr.
    // The doubled backslash puts a backslash and an n into the string, which lay turns into a line
    // end.
    const QString settings = QStringLiteral("telkaro.ini=[filenames]\\nextention=tkr\\ndefaultfile=friends\\n");
    QTest::newRow("default file present") << QStringList{settings, "friends.tkr"} << QStringList() << "friends.tkr"
                                          << "tkr";
    // Another directory file in the folder is not taken instead; the choice falls back to the
    // sample.
    QTest::newRow("default file absent, another present")
        << QStringList{settings, "other.tkr"} << QStringList() << "karvo.tkr"
        << "tkr";
    // The file is found whatever its letter case, but the name returned is spelled as in the
    // settings, not as on disk.
    QTest::newRow("default file in other letter case")
        << QStringList{settings, "FRIENDS.TKR"} << QStringList() << "friends.tkr"
        << "tkr";
    QTest::newRow("default file is a folder") << QStringList{settings, "friends.tkr/"} << QStringList() << "karvo.tkr"
                                              << "tkr";
    // The missing key reads as ERROR and is lowered to error, so friends.error is looked for, not
    // found, and the sample is made as karvo.error.
    QTest::newRow("extension key missing")
        << QStringList{"telkaro.ini=[filenames]\\ndefaultfile=friends\\n"} << QStringList() << "karvo.error"
        << "error";
    QTest::newRow("default file key missing, ERROR.tkr present")
        << QStringList{"telkaro.ini=[filenames]\\nextention=tkr\\n", "error.tkr"} << QStringList() << "ERROR.tkr"
        << "tkr";
    QTest::newRow("upper-case extension")
        << QStringList{"telkaro.ini=[filenames]\\nextention=TKR\\n"} << QStringList() << "karvo.tkr"
        << "tkr";
    QTest::newRow("unrelated settings file") << QStringList{"telkaro.ini=hello world"} << QStringList() << "karvo.error"
                                             << "error";
    // The extension is added even where the base name already ends in one, so the file must be
    // called friends.tkr.tkr.
    QTest::newRow("default file carrying an extension")
        << QStringList{"telkaro.ini=[filenames]\\nextention=tkr\\ndefaultfile=friends.tkr\\n", "friends.tkr.tkr"}
        << QStringList() << "friends.tkr.tkr"
        << "tkr";
    // The slash turns into an underscore: "../x" becomes ".._x", and with "karvo." before it the
    // name has three dots in a row. The sample thus stays in the working directory.
    QTest::newRow("extension with a slash stays a plain name")
        << QStringList{"telkaro.ini=[filenames]\\nextention=../x\\n"} << QStringList() << "karvo..._x"
        << ".._x";
    // The parameters are joined again with a blank, and the directory is dropped: "C:\Data\My" and
    // "Friends.tkr" give "My Friends.tkr", looked for in the working directory.
    QTest::newRow("command line, split at its blank")
        << QStringList{"My Friends.tkr"} << QStringList{"C:\\Data\\My", "Friends.tkr"} << "@/My Friends.tkr"
        << "tkr";
    // The folder sub exists here, yet the file is still taken from the working directory: no part
    // of the directory given is kept.
    QTest::newRow("command line with a slash directory")
        << QStringList{"friends.tkr", "sub/"} << QStringList{"/etc/sub/friends.tkr"} << "@/friends.tkr"
        << "tkr";
    QTest::newRow("command line names a missing file")
        << QStringList{"other.tkr"} << QStringList{"none.tkr"} << "karvo.tkr"
        << "tkr";
    // These two rows differ in a.tkr only. Without a file of the usual extension in the folder,
    // friends.dat is passed over; with one beside it, friends.dat is accepted as named.
    QTest::newRow("command line names another extension")
        << QStringList{"friends.dat"} << QStringList{"friends.dat"} << "karvo.tkr"
        << "tkr";
    QTest::newRow("command line names another extension beside a directory file")
        << QStringList{"friends.dat", "a.tkr"} << QStringList{"friends.dat"} << "@/friends.dat"
        << "tkr";
    // A first parameter of blanks counts as none at all, so x.tkr after it is not looked at
    // although the file exists.
    QTest::newRow("blank first parameter takes the settings way")
        << QStringList{settings, "friends.tkr", "x.tkr"} << QStringList{"  ", "x.tkr"} << "friends.tkr"
        << "tkr";
    // The parameter has 54 characters, and 49 letters of it are left. Both files exist, so the
    // result tells whether the cut name or the full one was looked up.
    QTest::newRow("parameters longer than 50 are cut")
        << QStringList{QString(49, QLatin1Char('a')), QString(50, QLatin1Char('a')) + ".tkr"}
        << QStringList{QString(50, QLatin1Char('a')) + ".tkr"} << "@/" + QString(49, QLatin1Char('a')) << "tkr";
    QTest::newRow("command line names a folder") << QStringList{"x.tkr/"} << QStringList{"x.tkr"} << "karvo.tkr"
                                                 << "tkr";
}

void TestStartup::choosesTheCurrentFile()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, parameters);
    QFETCH(QString, current);
    QFETCH(QString, extension);
    TempWorkDir dir;
    lay(dir, files);
    // Read before start-up, which makes the file where it is absent. Rows that lay no settings
    // have nothing to compare afterwards, hence the test for empty bytes.
    const QByteArray settingsBefore = dir.readFile(QStringLiteral("telkaro.ini"));
    const StartupChoice choice = settleCurrentFile(parameters);
    QCOMPARE(choice.currentFile, QString(current).replace(QStringLiteral("@/"), dir.path() + QLatin1Char('/')));
    QCOMPARE(choice.extension, extension);
    // The sample is written even when another file is chosen, and under the extension settled on,
    // as in karvo.error.
    QCOMPARE(dir.readFile(QStringLiteral("karvo.") + extension), sampleBytes());
    if (!settingsBefore.isEmpty())
        QCOMPARE(dir.readFile(QStringLiteral("telkaro.ini")), settingsBefore); // never replaced
}

void TestStartup::longWorkingDirectoryDoesNotCutTheName()
{
    TempWorkDir dir;
    // With 60 letters the folder name alone is longer than what is kept of a parameter, so a cut
    // made after joining path and name would lose the file name.
    const QString deep = QString(60, QLatin1Char('d'));
    QDir().mkpath(deep);
    QDir::setCurrent(deep);
    writeDirectoryFile(QStringLiteral("friends.tkr"), {entry("A")});
    const StartupChoice choice = settleCurrentFile({QStringLiteral("friends.tkr")});
    QCOMPARE(choice.currentFile, QDir::currentPath() + QStringLiteral("/friends.tkr"));
    // Back to the fixture's own directory, so that the deep folder is no longer the current one
    // when the fixture is torn down.
    QDir::setCurrent(dir.path());
}

void TestStartup::sampleFileIsResetToItsOneEntry()
{
    TempWorkDir dir;
    // Three entries go in and one must remain, so the sample is replaced as a whole and not added
    // to or left as it was.
    writeDirectoryFile(QStringLiteral("karvo.tkr"), {entry("A"), entry("B"), entry("C")});
    QCOMPARE(settleCurrentFile({}).currentFile, QStringLiteral("karvo.tkr"));
    QCOMPARE(dir.readFile(QStringLiteral("karvo.tkr")), sampleBytes());
}

void TestStartup::leftoverTemporaryNameStaysAside()
{
    TempWorkDir dir;
    // A file of this name may be somebody's data: start-up must neither write its sample through
    // it nor remove it.
    dir.writeFile(QStringLiteral("karvo.$$$"), "left over");
    QCOMPARE(settleCurrentFile({}).currentFile, QStringLiteral("karvo.tkr"));
    QCOMPARE(dir.readFile(QStringLiteral("karvo.$$$")), QByteArray("left over"));
    QCOMPARE(dir.readFile(QStringLiteral("karvo.tkr")), sampleBytes());
}

void TestStartup::failuresToWriteEndStartup_data()
{
    QTest::addColumn<bool>("inHost"); // op is a HostCall failing with EACCES, else a FileOp failing with code
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("skip");
    QTest::addColumn<int>("code");
    // The settings fail at the rename, and the host's EACCES has to arrive as AccessDenied. The
    // other rows name the code to inject, which must come out unchanged.
    QTest::newRow("settings cannot be saved") << true << int(HostCall::Rename) << 0 << io::code::AccessDenied;
    QTest::newRow("sample cannot be created") << false << int(FileOp::Create) << 0 << io::code::AccessDenied;
    QTest::newRow("sample cannot be written") << false << int(FileOp::Write) << 0 << io::code::DiskFull;
    QTest::newRow("sample cannot be closed") << false << int(FileOp::Close) << 0 << io::code::DiskFull;
}

void TestStartup::failuresToWriteEndStartup()
{
    QFETCH(bool, inHost);
    QFETCH(int, op);
    QFETCH(int, skip);
    QFETCH(int, code);
    TempWorkDir dir;
    FaultScope faults;
    if (inHost)
        faults::injectHost(HostCall(op), EACCES, skip);
    else
        faults::inject(FileOp(op), code, skip);
    try {
        // In an empty folder both files have to be written, so each of the four faults is met on
        // the way.
        settleCurrentFile({});
        QFAIL("start-up must fail");
    } catch (const io::IoError &error) {
        QCOMPARE(error.code(), code);
    }
}

void TestStartup::isSampleFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("sample");
    QTest::newRow("karvo.tkr") << "karvo.tkr" << true;
    QTest::newRow("KARVO.TKR") << "KARVO.TKR" << true;
    QTest::newRow("with a directory") << "C:\\DATA\\karvo.tkr" << true;
    QTest::newRow("with a slash directory") << "/home/me/karvo.tkr" << true;
    // Only the end of the base name is compared, so letters before karvo do no harm.
    QTest::newRow("mykarvo.tkr") << "mykarvo.tkr" << true;
    QTest::newRow("karvo.tkr.bak") << "karvo.tkr.bak" << false;
    QTest::newRow("karvo.dat") << "karvo.dat" << false;
    QTest::newRow("karvo") << "karvo" << false;
    QTest::newRow("a.tkr") << "a.tkr" << false;
    // The directory's dot matters: this name ends in karvo.tkr like the ones above and still does
    // not count as the sample.
    QTest::newRow("dot in the directory") << "C:\\MY.DIR\\karvo.tkr" << false;
    QTest::newRow("empty") << "" << false;
}

void TestStartup::isSampleFile()
{
    QFETCH(QString, name);
    QFETCH(bool, sample);
    QCOMPARE(IsSampleFile(name), sample);
}

void TestStartup::settingsReadErrorForWhateverIsMissing()
{
    TempWorkDir dir;
    SettingsValues values = ReadSettings();
    QCOMPARE(values.defaultBaseName, QStringLiteral("ERROR"));
    QCOMPARE(values.extension, QStringLiteral("ERROR"));
    // The file is found under capitals too. Each missing key gives ERROR on its own, so the
    // default name is read while the extension is still reported missing.
    dir.writeFile(QStringLiteral("TELKARO.INI"), "[filenames]\r\ndefaultfile=abc\r\n");
    values = ReadSettings();
    QCOMPARE(values.defaultBaseName, QStringLiteral("abc"));
    QCOMPARE(values.extension, QStringLiteral("ERROR"));
}

void TestStartup::writeDefaultFileNameKeepsTheRest()
{
    TempWorkDir dir;
    CreateDefaultSettingsFile();
    QVERIFY(WriteDefaultFileName(QStringLiteral("FRIENDS")));
    // Only the value after defaultfile= differs from the default settings; the order of the lines
    // and the blank ones stay.
    QCOMPARE(dir.readFile(QStringLiteral("telkaro.ini")),
        QByteArray("\r\n[filenames]\r\nextention=tkr\r\ndefaultfile=FRIENDS\r\n\r\n"));
    QCOMPARE(dir.fileNames(), QStringList{"telkaro.ini"});
    // The write name has its extension in capitals, yet the list above shows that the existing
    // telkaro.ini was rewritten and no second file appeared.
    QCOMPARE(settingsWriteName(), dir.path() + QStringLiteral("/telkaro.INI"));
    // The cut is at the first dot, not the last, and a name without a dot gives an empty string
    // rather than the whole name.
    QCOMPARE(baseNameBeforeFirstDot(QStringLiteral("my.friends.tkr")), QStringLiteral("my"));
    QCOMPARE(baseNameBeforeFirstDot(QStringLiteral("nodot")), QString());
}

// Yes to "Make this the default file ?" once joined the new key to the
// extension when the file's last line had no line end.
void TestStartup::aLastLineWithoutLineEndKeepsItsValue()
{
    TempWorkDir dir;
    // The text stops right after tkr. The line must be ended before the new key is added, or the
    // extension would read as tkrdefaultfile=FRIENDS.
    dir.writeFile(QStringLiteral("telkaro.ini"), "[filenames]\r\nextention=tkr");
    QVERIFY(WriteDefaultFileName(QStringLiteral("FRIENDS")));
    QCOMPARE(dir.readFile(QStringLiteral("telkaro.ini")),
        QByteArray("[filenames]\r\nextention=tkr\r\ndefaultfile=FRIENDS\r\n"));
    // Reading the file back shows that both keys are found again as separate values.
    const SettingsValues values = ReadSettings();
    QCOMPARE(values.extension, QStringLiteral("tkr"));
    QCOMPARE(values.defaultBaseName, QStringLiteral("FRIENDS"));
}

QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
