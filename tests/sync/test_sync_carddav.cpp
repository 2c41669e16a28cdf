/*
 * Runs the telkaro tool, vdirsyncer and a real Radicale server together and checks that contacts
 * cross between a directory file, a folder of cards and a CardDAV address book. Each sync test
 * works in a fresh temporary folder that holds the server's storage, the configurations, the file
 * and the cards. The server is a local of the test, so it stops before the next test replaces that
 * folder. Edits are made over HTTP on one side and in the directory file on the other; then the
 * tools run step by step, or UserService replays the commands of the unit file. The server has to
 * start before the configuration is written, because its port is chosen only then.
 */
#include "SyncFixture.h"
#include "support/LocalPort.h"
#include "support/RecordFixture.h"
#include "support/TempWorkDir.h"

#include <QDirIterator>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <QtTest>
#include <csignal>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

// Relative names: the tool and the fixture functions look them up in the current working folder,
// which therefore has to be the test's temporary folder.
const QString kFile = QStringLiteral("people.tkr");
const QString kVdir = QStringLiteral("vdir");
// User name and password in one, and also the first part of the address book's path: the server's
// owner_only rights let a user reach only collections under that user's own name.
const QByteArray kUser = "telkaro";

// Outcome of one program. An exitCode of -1 means it did not start, crashed or ran out of time;
// `out` holds standard output and errors mixed, for use in failure messages.
struct Run
{
    int exitCode = -1;
    QByteArray out;
};

// Blocks until the program ends, for two minutes at most. On a timeout the local QProcess kills
// the program as it is destroyed, so nothing is left running in the test's folder.
Run run(const QString &program, const QStringList &arguments,
    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice()); // a question is answered "no", never waited for
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, process.readAll()};
    return {process.exitCode(), process.readAll()};
}

// Radicale on 127.0.0.1 at a free port, its storage and configuration in the
// test's folder, no authentication; stopped by its process id.
class Radicale
{
public:
    // Returns true only once the server answers on its port, so that a request may follow at once.
    // The folder must exist already; the port is kept for bookUrl().
    bool start(const QString &folder)
    {
        m_port = freeLocalPort();
        const QString config = folder + QStringLiteral("/radicale.conf");
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(QStringLiteral("[server]\nhosts = 127.0.0.1:%1\n[auth]\ntype = none\n[rights]\ntype = owner_only\n"
                                  "[storage]\nfilesystem_folder = %2/collections\n[logging]\nlevel = warning\n")
                       .arg(m_port)
                       .arg(folder)
                       .toUtf8());
        file.close();
        // The server's warnings go straight into the test's own output, as nothing here reads them
        // from the process.
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(QStringLiteral("radicale"), {QStringLiteral("--config"), config});
        if (!m_process.waitForStarted())
            return false;
        // A started process does not listen yet, so the port is tried up to 100 times with 100 ms
        // between tries, about ten seconds in all.
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (answersLocally(m_port))
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    ~Radicale()
    {
        // The id is 0 when the server never started or has already ended. It must not reach
        // kill(), where 0 would signal the whole process group of the test itself.
        const qint64 pid = m_process.processId();
        if (pid > 0) {
            ::kill(pid_t(pid), SIGTERM);
            if (!m_process.waitForFinished(10000))
                ::kill(pid_t(pid), SIGKILL);
            // Collects the process after a SIGKILL; when SIGTERM was enough it has already
            // finished and this returns at once.
            m_process.waitForFinished(10000);
        }
    }

    QString bookUrl() const { return QStringLiteral("http://127.0.0.1:%1/%2/book/").arg(m_port).arg(kUser); }

    // Every card the server stores, with its bytes and time: a PUT rewrites
    // one, a DELETE removes one.
    static QMap<QString, QByteArray> storedCards(const QString &folder)
    {
        QMap<QString, QByteArray> cards;
        QDirIterator it(folder + QStringLiteral("/collections"), {QStringLiteral("*.vcf")}, QDir::Files,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.contains(QLatin1String("/.Radicale.")))
                continue; // its caches, which reads may fill
            QFile file(path);
            // The value is the modification time, a line break and then the bytes, so a PUT of the
            // very same content still makes two snapshots differ.
            if (file.open(QIODevice::ReadOnly))
                cards.insert(path,
                    file.fileTime(QFileDevice::FileModificationTime).toString(Qt::ISODateWithMs).toUtf8() + '\n'
                        + file.readAll());
        }
        return cards;
    }

private:
    quint16 m_port = 0;
    QProcess m_process;
};

// The status stays 0 when no HTTP answer came at all, which no check for 201, 404 or a 2xx status
// accepts.
struct Response
{
    int status = 0;
    QByteArray body;
};

// Sends one request and waits for its answer in a local event loop, so tests read as plain
// sequences. The verb is free, because MKCOL has no method of its own in QNetworkAccessManager.
Response request(const QByteArray &verb, const QString &url, const QByteArray &body = {},
    const QByteArray &contentType = "text/vcard; charset=utf-8")
{
    QNetworkAccessManager manager;
    QNetworkRequest call{QUrl(url)};
    // Sent with the first request instead of after a challenge: the server runs without
    // authentication and so asks for none, but still needs the user name to apply its owner
    // rights.
    call.setRawHeader("Authorization", "Basic " + (kUser + ":" + kUser).toBase64());
    if (!body.isEmpty())
        call.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    QNetworkReply *reply = manager.sendCustomRequest(call, verb, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const Response response{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    reply->deleteLater();
    return response;
}

// An extended MKCOL: naming both resource types makes the new collection an address book, where a
// plain MKCOL would ask for an ordinary collection.
const QByteArray kMakeAddressBook
    = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<D:mkcol xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\"><D:set><D:prop>"
      "<D:resourcetype><D:collection/><C:addressbook/></D:resourcetype><D:displayname>Phone book</D:displayname>"
      "</D:prop></D:set></D:mkcol>";

// Writes the pair "phone_book", which joins the card folder to the one address book. `collections
// = null` makes vdirsyncer take both places as they are instead of looking for collections beneath
// them, so the URL must be that of the book itself. The status folder lies beside the cards, not
// inside them.
void writeVdirsyncerConfig(const QString &folder, const QString &bookUrl, const QString &configFile)
{
    QFile file(configFile);
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        QStringLiteral("[general]\nstatus_path = \"%1/status/\"\n\n"
                       "[pair phone_book]\na = \"telkaro\"\nb = \"server\"\ncollections = null\n\n"
                       "[storage telkaro]\ntype = \"filesystem\"\npath = \"%1/%2/\"\nfileext = \".vcf\"\n\n"
                       "[storage server]\ntype = \"carddav\"\nurl = \"%3\"\nusername = \"%4\"\npassword = \"%4\"\n")
            .arg(folder, kVdir, bookUrl, QString::fromUtf8(kUser))
            .toUtf8());
}

// The commands a systemd user service runs, read from its unit file as
// systemd reads them for one instance: its specifiers, its environment file
// and its working folder, the home folder.
class UserService
{
public:
    // Starts from this process's environment and points the home, configuration and state folders
    // into the test's folder, so that the tools find the test's files and not those of the user
    // running it.
    UserService(const QString &unitFile, const QString &instance, const QString &home)
        : m_instance(instance)
        , m_home(home)
        , m_environment(QProcessEnvironment::systemEnvironment())
    {
        m_environment.insert(QStringLiteral("HOME"), home);
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        m_environment.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state"));
        // The tool under test is found before any installed one.
        m_environment.insert(QStringLiteral("PATH"),
            QFileInfo(QStringLiteral(TELKARO_TOOL_PATH)).path() + QLatin1Char(':') + m_environment.value("PATH"));
        // Kept as raw lines, which values() searches without regard to sections. Continued lines
        // are not joined, so a setting has to stand on one line.
        QFile unit(unitFile);
        if (unit.open(QIODevice::ReadOnly))
            m_unit = QString::fromUtf8(unit.readAll()).split(QLatin1Char('\n'));
    }

    // Each value of `key` in the unit, in order, its specifiers expanded.
    QStringList values(const QString &key) const
    {
        QStringList found;
        for (const QString &line : m_unit) {
            // The equals sign belongs to the match: without it, asking for ExecStart would also
            // return the ExecStartPre lines.
            if (line.startsWith(key + QLatin1Char('=')))
                found.append(expanded(line.mid(key.size() + 1)));
        }
        return found;
    }

    // Runs the service's commands as systemd would, stopping at the first that fails.
    Run start()
    {
        // Read anew for each round, so a changed environment file counts from the next start, and
        // before the commands, whose ${...} words need its values.
        readEnvironmentFiles();
        // systemd creates a unit's state folders before it runs the commands, so the same is done
        // here.
        for (const QString &folder : values(QStringLiteral("StateDirectory")))
            QDir().mkpath(m_environment.value("XDG_STATE_HOME") + QLatin1Char('/') + folder);
        Run all{0, {}};
        // The ExecStartPre commands go first wherever they stand in the unit file. Words are split
        // at spaces only, so quoting in a command line is not understood.
        for (const QString &command : values(QStringLiteral("ExecStartPre")) + values(QStringLiteral("ExecStart"))) {
            QStringList words = command.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            for (QString &word : words) {
                // Only a word that is a variable as a whole is replaced: "${FILE}" has 7
                // characters, so mid(2, 4) leaves "FILE". The value stays one argument even if it
                // holds spaces, and an unset variable becomes an empty argument.
                if (word.startsWith(QLatin1String("${")) && word.endsWith(QLatin1Char('}')))
                    word = m_environment.value(word.mid(2, word.size() - 3));
            }
            // Looked up in the service's PATH, as systemd does, not in this process's.
            const QString program = QStandardPaths::findExecutable(
                words.takeFirst(), m_environment.value(QStringLiteral("PATH")).split(QLatin1Char(':')));
            // No working folder is set, so the command inherits that of the test. A program that
            // was not found arrives here as an empty name and comes back as -1, which ends the
            // round.
            const Run step = run(program, words, m_environment);
            // Each command's output is put under the command as the unit spells it, so a failure
            // message shows how far the round came.
            all.out += "$ " + command.toUtf8() + '\n' + step.out;
            if (step.exitCode != 0)
                return {step.exitCode, all.out};
        }
        return all;
    }

private:
    // With home /h and instance phone, "%E/x/%i.conf" becomes "/h/.config/x/phone.conf". Only
    // these four specifiers are known; others stay in the text as they are.
    QString expanded(QString value) const
    {
        value.replace(QStringLiteral("%E"), m_environment.value("XDG_CONFIG_HOME"));
        value.replace(QStringLiteral("%S"), m_environment.value("XDG_STATE_HOME"));
        value.replace(QStringLiteral("%h"), m_home);
        return value.replace(QStringLiteral("%i"), m_instance);
    }

    void readEnvironmentFiles()
    {
        for (const QString &path : values(QStringLiteral("EnvironmentFile"))) {
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            for (const QByteArray &line : file.readAll().split('\n')) {
                // Split at the first equals sign only, so a value may contain more of them. Lines
                // without a name before the sign, empty lines and lines starting with # are passed
                // over.
                const qsizetype equals = line.indexOf('=');
                if (equals > 0 && !line.startsWith('#'))
                    m_environment.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
            }
        }
    }

    QStringList m_unit;
    QString m_instance;
    QString m_home;
    QProcessEnvironment m_environment;
};

} // namespace

class TestSyncCardDav : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void entriesMeetACardDavServerThroughVdirsyncer();
    void theUserServiceKeepsAPairInStep();
    void aConflictSettlesAndIdleRoundsSendNothing_data();
    void aConflictSettlesAndIdleRoundsSendNothing();

private:
    // Radicale with an empty address book, vdirsyncer set up for it as a
    // user does, and the pair "phone" of the user service.
    void setUpPair(Radicale &server);
    UserService pairService() const;
    Run vdirsyncer(const QString &command);
    Run telkaroSync();

    // Shared by the helpers below, which take their paths from it; a test has to create it before
    // it calls them. It outlives the test's local server.
    std::unique_ptr<TempWorkDir> m_dir;
};

// A missing program fails here, and Qt Test then runs none of the tests, so the suite cannot pass
// without having tried the servers.
void TestSyncCardDav::initTestCase()
{
    for (const char *program : {"radicale", "vdirsyncer"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            QFAIL(qPrintable(QStringLiteral("%1 is missing: scripts/deps test installs it").arg(program)));
    }
}

// Names the configuration with -c, because this call keeps the environment of the test process,
// whose home folder is not the test's. UserService changes the environment instead.
Run TestSyncCardDav::vdirsyncer(const QString &command)
{
    return run(QStringLiteral("vdirsyncer"),
        {QStringLiteral("-c"), m_dir->filePath(QStringLiteral(".config/vdirsyncer/config")), command});
}

Run TestSyncCardDav::telkaroSync()
{
    return run(QStringLiteral(TELKARO_TOOL_PATH), {QStringLiteral("sync"), kFile, kVdir});
}

// Runs each tool by hand, so the order shows the direction: from file to server the telkaro sync
// comes before vdirsyncer, from server to file it comes after. Every half is checked on its own,
// in the tool's report and in the data.
void TestSyncCardDav::entriesMeetACardDavServerThroughVdirsyncer()
{
    m_dir = std::make_unique<TempWorkDir>();
    Radicale server;
    QVERIFY(server.start(m_dir->path()));
    // 201 and no other status: the book must be new, or cards already in it would upset the
    // comparisons below.
    QCOMPARE(request("MKCOL", server.bookUrl(), kMakeAddressBook, "application/xml").status, 201);
    writeVdirsyncerConfig(
        m_dir->path(), server.bookUrl(), m_dir->filePath(QStringLiteral(".config/vdirsyncer/config")));
    writeDirectoryFile(kFile,
        {entry(QStringLiteral("Anna"), QStringLiteral("Berg"), QStringLiteral("555-0101")),
            entry(QStringLiteral("Ole"), QStringLiteral("Beck"), QStringLiteral("555-0102")),
            entry(QStringLiteral("Carl"), QStringLiteral("Dahl"), QStringLiteral("555-0103"))});

    // The first way there.
    Run step = telkaroSync();
    QCOMPARE(step.exitCode, 0);
    QDir().mkpath(m_dir->filePath(QStringLiteral("status")));
    // vdirsyncer refuses to sync a pair it has not discovered, so this has to come before the
    // first sync. The status folder above is made beforehand.
    step = vdirsyncer(QStringLiteral("discover"));
    QVERIFY2(step.exitCode == 0, step.out.constData());
    step = vdirsyncer(QStringLiteral("sync"));
    QVERIFY2(step.exitCode == 0, step.out.constData());
    // The card's file name in the folder is also its name on the server, so it can be appended to
    // the book's URL.
    const QString ole = cardNamed(kVdir, "FN:Ole Beck");
    const QString anna = cardNamed(kVdir, "FN:Anna Berg");
    Response card = request("GET", server.bookUrl() + ole);
    QCOMPARE(card.status, 200);
    QVERIFY(card.body.contains("555-0102"));

    // On the server: a card changed (with an address the entry cannot hold) and a card added.
    QByteArray changed = card.body;
    changed.replace("555-0102", "555-0202");
    // An extra property goes in just before the end of the card. It has to survive the entry's
    // later trip back, which is checked further down.
    changed.replace("END:VCARD", "EMAIL;TYPE=INTERNET:ole@example.org\r\nEND:VCARD");
    // A PUT may answer 201 for a new card or 204 for a replaced one; integer division by 100
    // accepts either.
    QVERIFY(request("PUT", server.bookUrl() + ole, changed).status / 100 == 2);
    QVERIFY(request("PUT", server.bookUrl() + QStringLiteral("nina.vcf"),
                cardText("BEGIN:VCARD\nVERSION:3.0\nUID:nina\nN:Nyberg;Nina;;;\nFN:Nina Nyberg\n"
                         "TEL;TYPE=cell:+46 555 77\nEND:VCARD\n"))
                .status
            / 100
        == 2);
    step = vdirsyncer(QStringLiteral("sync"));
    QVERIFY2(step.exitCode == 0, step.out.constData());
    step = telkaroSync();
    QCOMPARE(step.exitCode, 0);
    // The line break right after PHONE1 is part of the check: the address added on the server must
    // not be reported as a changed field of the entry.
    QVERIFY2(step.out.contains("~ entry Ole Beck: PHONE1\n"), step.out.constData());
    QVERIFY2(step.out.contains("+ entry Nina Nyberg\n"), step.out.constData());
    // A new entry goes to the end and the others keep their places, which is why the lines below
    // can address Ole as 1 and Nina as 3.
    QCOMPARE(namesOf(readDirectoryFile(kFile)),
        QStringList({QStringLiteral("Anna/Berg"), QStringLiteral("Ole/Beck"), QStringLiteral("Carl/Dahl"),
            QStringLiteral("Nina/Nyberg")}));
    QCOMPARE(readDirectoryFile(kFile).at(1).text(Field::Phone1), QStringLiteral("555-0202"));
    QCOMPARE(readDirectoryFile(kFile).at(3).text(Field::Phone1), QStringLiteral("+46 555 77"));

    // The way back: an entry changed and one blanked in the file.
    QList<EntryRecord> records = readDirectoryFile(kFile);
    records[1].setText(Field::Comments, QStringLiteral("harbour office"));
    // Emptying NAME is how an entry is deleted: the record keeps its place in the file while the
    // contact counts as gone.
    records[0].setText(Field::Name, QString());
    writeDirectoryFile(kFile, records);
    step = telkaroSync();
    QCOMPARE(step.exitCode, 0);
    QVERIFY2(step.out.contains("~ card Ole Beck: COMMENTS\n"), step.out.constData());
    QVERIFY2(step.out.contains("- card Anna Berg\n"), step.out.constData());
    step = vdirsyncer(QStringLiteral("sync"));
    QVERIFY2(step.exitCode == 0, step.out.constData());

    card = request("GET", server.bookUrl() + ole);
    QCOMPARE(card.status, 200);
    // The card was changed and not written afresh from the entry: the new note stands beside the
    // address that the entry cannot hold.
    QVERIFY2(card.body.contains("NOTE:harbour office"), card.body.constData());
    QVERIFY2(card.body.contains("ole@example.org"), card.body.constData());
    QVERIFY(card.body.contains("555-0202"));
    QCOMPARE(request("GET", server.bookUrl() + anna).status, 404);
    // The card is gone from the server but kept in the local trash under its old file name, so a
    // deletion made in the file can be undone.
    QVERIFY(cardFiles(kVdir + QStringLiteral("/.telkaro/trash")).contains(anna));

    // Both sides in step: nothing left to do on either.
    QVERIFY(
        telkaroSync().out.contains("cards 0 added, 0 changed, 0 to the trash; entries 0 added, 0 changed, 0 blanked"));
    QCOMPARE(cardValues(kVdir), entryValues(readDirectoryFile(kFile)));
}

// Leaves an empty book, an empty card folder and a discovered pair; the caller then writes the
// directory file. The server passed in must not have been started, and it has to stop before the
// next call removes its storage.
void TestSyncCardDav::setUpPair(Radicale &server)
{
    m_dir.reset(); // first, so that the working folder it leaves is not the new one's
    m_dir = std::make_unique<TempWorkDir>();
    QVERIFY(server.start(m_dir->path()));
    QCOMPARE(request("MKCOL", server.bookUrl(), kMakeAddressBook, "application/xml").status, 201);
    writeVdirsyncerConfig(
        m_dir->path(), server.bookUrl(), m_dir->filePath(QStringLiteral(".config/vdirsyncer/config")));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("status"))));
    // Discovery runs here before any telkaro sync, unlike in the test above, so the card folder is
    // made by hand.
    QVERIFY(QDir().mkpath(m_dir->filePath(kVdir)));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral(".config/telkaro/sync"))));
    // The file is named after the unit's instance, and PAIR has to match the pair in the
    // vdirsyncer configuration. Both paths are relative to the home folder, in which the commands
    // run.
    m_dir->writeFile(QStringLiteral(".config/telkaro/sync/phone.conf"),
        "# people.tkr and the phone's address book\nFILE=" + kFile.toUtf8() + "\nVDIR=" + kVdir.toUtf8()
            + "\nPAIR=phone_book\n");
    const Run discovered = vdirsyncer(QStringLiteral("discover"));
    QVERIFY2(discovered.exitCode == 0, discovered.out.constData());
}

UserService TestSyncCardDav::pairService() const
{
    return UserService(
        QStringLiteral(TELKARO_UNIT_DIR "/telkaro-sync@.service"), QStringLiteral("phone"), m_dir->path());
}

// Runs the shipped unit files instead of a copy of their commands, so a wrong path, variable or
// order in them fails here.
void TestSyncCardDav::theUserServiceKeepsAPairInStep()
{
    Radicale server;
    setUpPair(server);
    writeDirectoryFile(kFile,
        {entry(QStringLiteral("Anna"), QStringLiteral("Berg"), QStringLiteral("555-0101")),
            entry(QStringLiteral("Ole"), QStringLiteral("Beck"), QStringLiteral("555-0102"))});
    UserService service = pairService();

    Run round = service.start();
    QVERIFY2(round.exitCode == 0, round.out.constData());
    const QString ole = cardNamed(kVdir, "FN:Ole Beck");
    QVERIFY(request("GET", server.bookUrl() + ole).body.contains("555-0102"));
    // What the path unit watches is the directory file.
    const QStringList watched
        = UserService(QStringLiteral(TELKARO_UNIT_DIR "/telkaro-sync@.path"), QStringLiteral("phone"), m_dir->path())
              .values(QStringLiteral("PathChanged"));
    QCOMPARE(watched.size(), 1);
    // The unit gives a full path and kFile is relative, so both are resolved before they are
    // compared. A file that does not exist resolves to an empty path, so this has to follow the
    // writing of the file.
    QCOMPARE(QFileInfo(watched.first()).canonicalFilePath(), QFileInfo(kFile).canonicalFilePath());

    // A card added on the phone, an entry changed in the file: one round takes both across.
    QVERIFY(request("PUT", server.bookUrl() + QStringLiteral("nina.vcf"),
                cardText("BEGIN:VCARD\nVERSION:3.0\nUID:nina\nN:Nyberg;Nina;;;\nFN:Nina Nyberg\nEND:VCARD\n"))
                .status
            / 100
        == 2);
    QList<EntryRecord> records = readDirectoryFile(kFile);
    records[0].setText(Field::Phone1, QStringLiteral("555-0201"));
    writeDirectoryFile(kFile, records);
    // For one round to carry both edits, the new card has to be fetched before the file is synced,
    // and the changed card sent after it.
    round = service.start();
    QVERIFY2(round.exitCode == 0, round.out.constData());
    QCOMPARE(namesOf(readDirectoryFile(kFile)),
        QStringList({QStringLiteral("Anna/Berg"), QStringLiteral("Ole/Beck"), QStringLiteral("Nina/Nyberg")}));
    QVERIFY(request("GET", server.bookUrl() + cardNamed(kVdir, "FN:Anna Berg")).body.contains("555-0201"));
}

// Each expected value is name, surname and phone, with two further fields left empty, and the list
// is sorted, not in file order. Ole starts with 555-0102; 0202 is the file's edit and 0302 the
// server's, so the number tells which side an entry came from.
void TestSyncCardDav::aConflictSettlesAndIdleRoundsSendNothing_data()
{
    QTest::addColumn<bool>("cardDeleted");
    QTest::addColumn<QStringList>("entries");
    // Neither edit is dropped: the contact ends up twice, once with each number.
    QTest::newRow("changed on both sides")
        << false
        << QStringList({QStringLiteral("Anna/Berg/555-0101//"), QStringLiteral("Carl/Dahl/555-0103//"),
               QStringLiteral("Ole/Beck/555-0202//"), QStringLiteral("Ole/Beck/555-0302//")});
    // An edit outweighs a deletion: the contact stays once, with the number from the file, and its
    // card has to return to the server.
    QTest::newRow("changed in the file, its card deleted on the server")
        << true
        << QStringList({QStringLiteral("Anna/Berg/555-0101//"), QStringLiteral("Carl/Dahl/555-0103//"),
               QStringLiteral("Ole/Beck/555-0202//")});
}

// Makes one conflict, lets one round settle it, then repeats the round with nothing edited. A
// settlement that both sides did not record would show up as new changes in those idle rounds.
void TestSyncCardDav::aConflictSettlesAndIdleRoundsSendNothing()
{
    QFETCH(bool, cardDeleted);
    QFETCH(QStringList, entries);
    Radicale server;
    setUpPair(server);
    writeDirectoryFile(kFile,
        {entry(QStringLiteral("Ole"), QStringLiteral("Beck"), QStringLiteral("555-0102")),
            entry(QStringLiteral("Anna"), QStringLiteral("Berg"), QStringLiteral("555-0101")),
            entry(QStringLiteral("Carl"), QStringLiteral("Dahl"), QStringLiteral("555-0103"))});
    UserService service = pairService();
    Run round = service.start();
    QVERIFY2(round.exitCode == 0, round.out.constData());

    // Ole, the first entry, changed on both sides between two rounds.
    const QString ole = cardNamed(kVdir, "FN:Ole Beck");
    // The deletion row does not use this body; the other row edits it, so that only the phone
    // number differs from what the server holds.
    QByteArray card = request("GET", server.bookUrl() + ole).body;
    if (cardDeleted)
        QVERIFY(request("DELETE", server.bookUrl() + ole).status / 100 == 2);
    else
        QVERIFY(request("PUT", server.bookUrl() + ole, card.replace("555-0102", "555-0302")).status / 100 == 2);
    QList<EntryRecord> records = readDirectoryFile(kFile);
    records[0].setText(Field::Phone1, QStringLiteral("555-0202"));
    writeDirectoryFile(kFile, records);
    round = service.start();
    QVERIFY2(round.exitCode == 0, round.out.constData());
    QVERIFY2(round.out.contains("! conflict Ole Beck"), round.out.constData());
    QCOMPARE(entryValues(readDirectoryFile(kFile)), entries);

    // Taken only after the conflict round, as the state that must no longer move. One stored card
    // per expected entry shows that the settlement reached the server in the same round.
    const QMap<QString, QByteArray> stored = Radicale::storedCards(m_dir->path());
    QCOMPARE(stored.size(), entries.size());
    const QByteArray file = m_dir->readFile(kFile);
    const QMap<QString, QByteArray> cards = cardFiles(kVdir);
    // Three rounds and not one, so that a change echoing from one side to the other a round later
    // is caught as well.
    for (int idle = 0; idle < 3; ++idle) {
        round = service.start();
        QVERIFY2(round.exitCode == 0, round.out.constData());
        QVERIFY2(round.out.contains("cards 0 added, 0 changed, 0 to the trash; entries 0 added, 0 changed, 0 blanked"),
            round.out.constData());
        QCOMPARE(Radicale::storedCards(m_dir->path()), stored); // no PUT, no DELETE
        QCOMPARE(cardFiles(kVdir), cards);
        QCOMPARE(m_dir->readFile(kFile), file);
    }
}

QTEST_GUILESS_MAIN(TestSyncCardDav)
#include "test_sync_carddav.moc"
