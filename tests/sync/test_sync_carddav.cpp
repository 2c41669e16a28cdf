#include "SyncFixture.h"
#include "support/RecordFixture.h"
#include "support/TempWorkDir.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtTest>
#include <csignal>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

const QString kFile = QStringLiteral("people.tkr");
const QString kVdir = QStringLiteral("vdir");
const QByteArray kUser = "telkaro";

int freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

struct Run
{
    int exitCode = -1;
    QByteArray out;
};

Run run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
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
    bool start(const QString &folder)
    {
        m_port = freePort();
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
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(QStringLiteral("radicale"), {QStringLiteral("--config"), config});
        if (!m_process.waitForStarted())
            return false;
        for (int attempt = 0; attempt < 100; ++attempt) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, quint16(m_port));
            if (socket.waitForConnected(100))
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    ~Radicale()
    {
        const qint64 pid = m_process.processId();
        if (pid > 0) {
            ::kill(pid_t(pid), SIGTERM);
            if (!m_process.waitForFinished(10000))
                ::kill(pid_t(pid), SIGKILL);
            m_process.waitForFinished(10000);
        }
    }

    QString bookUrl() const { return QStringLiteral("http://127.0.0.1:%1/%2/book/").arg(m_port).arg(kUser); }

private:
    int m_port = 0;
    QProcess m_process;
};

struct Response
{
    int status = 0;
    QByteArray body;
};

Response request(const QByteArray &verb, const QString &url, const QByteArray &body = {},
    const QByteArray &contentType = "text/vcard; charset=utf-8")
{
    QNetworkAccessManager manager;
    QNetworkRequest call{QUrl(url)};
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

const QByteArray kMakeAddressBook
    = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<D:mkcol xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\"><D:set><D:prop>"
      "<D:resourcetype><D:collection/><C:addressbook/></D:resourcetype><D:displayname>Phone book</D:displayname>"
      "</D:prop></D:set></D:mkcol>";

void writeVdirsyncerConfig(const QString &folder, const QString &bookUrl)
{
    QFile file(folder + QStringLiteral("/vdirsyncer.conf"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        QStringLiteral("[general]\nstatus_path = \"%1/status/\"\n\n"
                       "[pair phone_book]\na = \"telkaro\"\nb = \"server\"\ncollections = null\n\n"
                       "[storage telkaro]\ntype = \"filesystem\"\npath = \"%1/%2/\"\nfileext = \".vcf\"\n\n"
                       "[storage server]\ntype = \"carddav\"\nurl = \"%3\"\nusername = \"%4\"\npassword = \"%4\"\n")
            .arg(folder, kVdir, bookUrl, QString::fromUtf8(kUser))
            .toUtf8());
}

} // namespace

class TestSyncCardDav : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void entriesMeetACardDavServerThroughVdirsyncer();

private:
    Run vdirsyncer(const QString &command);
    Run telkaroSync();

    std::unique_ptr<TempWorkDir> m_dir;
};

void TestSyncCardDav::initTestCase()
{
    for (const char *program : {"radicale", "vdirsyncer"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            QFAIL(qPrintable(QStringLiteral("%1 is missing: scripts/deps test installs it").arg(program)));
    }
}

Run TestSyncCardDav::vdirsyncer(const QString &command)
{
    return run(QStringLiteral("vdirsyncer"),
        {QStringLiteral("-c"), m_dir->filePath(QStringLiteral("vdirsyncer.conf")), command});
}

Run TestSyncCardDav::telkaroSync()
{
    return run(QStringLiteral(TELKARO_TOOL_PATH), {QStringLiteral("sync"), kFile, kVdir});
}

void TestSyncCardDav::entriesMeetACardDavServerThroughVdirsyncer()
{
    m_dir = std::make_unique<TempWorkDir>();
    Radicale server;
    QVERIFY(server.start(m_dir->path()));
    QCOMPARE(request("MKCOL", server.bookUrl(), kMakeAddressBook, "application/xml").status, 201);
    writeVdirsyncerConfig(m_dir->path(), server.bookUrl());
    writeDirectoryFile(kFile,
        {entry(QStringLiteral("Anna"), QStringLiteral("Berg"), QStringLiteral("555-0101")),
            entry(QStringLiteral("Ole"), QStringLiteral("Beck"), QStringLiteral("555-0102")),
            entry(QStringLiteral("Carl"), QStringLiteral("Dahl"), QStringLiteral("555-0103"))});

    // The first way there.
    Run step = telkaroSync();
    QCOMPARE(step.exitCode, 0);
    QDir().mkpath(m_dir->filePath(QStringLiteral("status")));
    step = vdirsyncer(QStringLiteral("discover"));
    QVERIFY2(step.exitCode == 0, step.out.constData());
    step = vdirsyncer(QStringLiteral("sync"));
    QVERIFY2(step.exitCode == 0, step.out.constData());
    const QString ole = cardNamed(kVdir, "FN:Ole Beck");
    const QString anna = cardNamed(kVdir, "FN:Anna Berg");
    Response card = request("GET", server.bookUrl() + ole);
    QCOMPARE(card.status, 200);
    QVERIFY(card.body.contains("555-0102"));

    // On the server: a card changed (with an address the entry cannot hold) and a card added.
    QByteArray changed = card.body;
    changed.replace("555-0102", "555-0202");
    changed.replace("END:VCARD", "EMAIL;TYPE=INTERNET:ole@example.org\r\nEND:VCARD");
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
    QVERIFY2(step.out.contains("~ entry Ole Beck: PHONE1\n"), step.out.constData());
    QVERIFY2(step.out.contains("+ entry Nina Nyberg\n"), step.out.constData());
    QCOMPARE(namesOf(readDirectoryFile(kFile)),
        QStringList({QStringLiteral("Anna/Berg"), QStringLiteral("Ole/Beck"), QStringLiteral("Carl/Dahl"),
            QStringLiteral("Nina/Nyberg")}));
    QCOMPARE(readDirectoryFile(kFile).at(1).text(Field::Phone1), QStringLiteral("555-0202"));
    QCOMPARE(readDirectoryFile(kFile).at(3).text(Field::Phone1), QStringLiteral("+46 555 77"));

    // The way back: an entry changed and one blanked in the file.
    QList<EntryRecord> records = readDirectoryFile(kFile);
    records[1].setText(Field::Comments, QStringLiteral("harbour office"));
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
    QVERIFY2(card.body.contains("NOTE:harbour office"), card.body.constData());
    QVERIFY2(card.body.contains("ole@example.org"), card.body.constData());
    QVERIFY(card.body.contains("555-0202"));
    QCOMPARE(request("GET", server.bookUrl() + anna).status, 404);
    QVERIFY(cardFiles(kVdir + QStringLiteral("/.telkaro/trash")).contains(anna));

    // Both sides in step: nothing left to do on either.
    QVERIFY(
        telkaroSync().out.contains("cards 0 added, 0 changed, 0 to the trash; entries 0 added, 0 changed, 0 blanked"));
    QCOMPARE(cardValues(kVdir), entryValues(readDirectoryFile(kFile)));
}

QTEST_GUILESS_MAIN(TestSyncCardDav)
#include "test_sync_carddav.moc"
