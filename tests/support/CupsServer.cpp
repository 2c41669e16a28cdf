/*
 * Runs a private cupsd as a child process and drives it with the CUPS command line tools. The
 * constructor writes the configuration, starts the scheduler and waits until its port answers; if
 * that fails, the reason is kept for failure(), which a test has to look at before it adds queues.
 * The tools reach this scheduler through the CUPS_SERVER variable that run() sets. The destructor
 * stops the process before the members go, so the temporary folder is removed after that.
 */
#include "support/CupsServer.h"

#include "support/LocalPort.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace telkaro::testing {
namespace {

const QString kScheduler = QStringLiteral("/usr/sbin/cupsd");
const QString kPdfDriver = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");

bool writeText(const QString &path, const QString &text)
{
    QFile file(path);
    // The sizes compared are UTF-8 bytes, as write() counts them: an "é" is one character but two
    // bytes. A short write or an error (-1) gives false.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) == text.toUtf8().size();
}

} // namespace

CupsServer::CupsServer()
{
    // start() can give up on a process that still runs, when the deadline passes without an
    // answer; it is ended here and not left until the destructor.
    if (!start() && m_scheduler.state() != QProcess::NotRunning) {
        m_scheduler.kill();
        m_scheduler.waitForFinished(5000);
    }
}

CupsServer::~CupsServer()
{
    if (m_scheduler.state() == QProcess::NotRunning)
        return;
    m_scheduler.terminate(); // SIGTERM to the scheduler's own process id
    // Ten seconds for an orderly end, then SIGKILL and up to five more, so 15 seconds at the
    // worst.
    if (!m_scheduler.waitForFinished(10000)) {
        m_scheduler.kill();
        m_scheduler.waitForFinished(5000);
    }
}

QString CupsServer::address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

bool CupsServer::start()
{
    if (!QFile::exists(kScheduler)) {
        m_failure = QStringLiteral("no CUPS scheduler here (the cups package is not installed)");
        return false;
    }
    if (!QFile::exists(kPdfDriver)) {
        m_failure = QStringLiteral("no cups-pdf driver here (the printer-driver-cups-pdf package is not installed)");
        return false;
    }
    // Picked before writeConfiguration(), which puts the number into the Listen line.
    m_port = freeLocalPort();
    if (!m_dir.isValid() || m_port == 0 || !writeConfiguration()) {
        m_failure = QStringLiteral("the scheduler's folder or port could not be made");
        return false;
    }
    const QString root = m_dir.filePath(QStringLiteral("root"));
    // With both channels merged, readAll() below also brings the scheduler's error output into
    // m_failure.
    m_scheduler.setProcessChannelMode(QProcess::MergedChannels);
    // -f keeps cupsd in the foreground. Without it cupsd goes into the background, and m_scheduler
    // would follow a process that ends at once instead of the one to stop later.
    m_scheduler.start(kScheduler,
        {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"), QStringLiteral("-s"),
            root + QStringLiteral("/cups-files.conf")});
    // Besides an answer, three things end the loop: the program could not be started, 15 seconds
    // are over, or the scheduler ended by itself within a 100 ms wait.
    const QDeadlineTimer deadline(15000);
    // Waiting for an end that does not come is the pause between two knocks.
    while (m_scheduler.waitForStarted(5000) && !deadline.hasExpired() && !m_scheduler.waitForFinished(100)) {
        if (answersLocally(m_port))
            return true;
    }
    m_failure = QStringLiteral("the CUPS scheduler did not start: ") + QString::fromLocal8Bit(m_scheduler.readAll());
    return false;
}

bool CupsServer::writeConfiguration()
{
    const QDir dir(m_dir.path());
    // mkpath() makes the parents too, so "spool/tmp" also gives the spool folder. "root" has to be
    // there before the two files are written into it.
    for (const char *folder : {"root", "spool/tmp", "cache", "state", "log"}) {
        if (!dir.mkpath(QLatin1String(folder)))
            return false;
    }
    // No authentication on a scheduler that only this machine can reach.
    const QString scheduler
        = QStringLiteral("Listen 127.0.0.1:%1\n"
                         "LogLevel warn\n"
                         "WebInterface No\n"
                         "Browsing No\n"
                         "PreserveJobFiles Yes\n"
                         "DefaultAuthType None\n"
                         "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                         "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
              .arg(m_port);
    // arg() replaces every %1 in the text, so a single call fills all eight lines.
    const QString files = QStringLiteral("ServerRoot %1/root\n"
                                         "RequestRoot %1/spool\n"
                                         "TempDir %1/spool/tmp\n"
                                         "CacheDir %1/cache\n"
                                         "StateDir %1/state\n"
                                         "ErrorLog %1/log/error_log\n"
                                         "AccessLog %1/log/access_log\n"
                                         "PageLog %1/log/page_log\n")
                              .arg(m_dir.path());
    return writeText(dir.filePath(QStringLiteral("root/cupsd.conf")), scheduler)
        && writeText(dir.filePath(QStringLiteral("root/cups-files.conf")), files);
}

QString CupsServer::run(const QString &program, const QStringList &arguments, bool *ok)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without this the tools would talk to the machine's default scheduler and change its queues.
    environment.insert(QStringLiteral("CUPS_SERVER"), address());
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    *ok = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    const QString output = QString::fromLocal8Bit(process.readAll());
    if (!*ok)
        qWarning("%s %s: %s", qPrintable(program), qPrintable(arguments.join(u' ')), qPrintable(output));
    return output;
}

bool CupsServer::addQueue(const QString &name, const QStringList &options)
{
    bool ok = false;
    // -E has to stand after -p, where it enables the queue; before it, lpadmin takes it as a
    // demand for encryption.
    run(QStringLiteral("lpadmin"),
        QStringList{QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
            QStringLiteral("cups-pdf:/"), QStringLiteral("-P"), kPdfDriver}
            + options,
        &ok);
    return ok;
}

bool CupsServer::command(const QString &program, const QStringList &arguments)
{
    bool ok = false;
    run(program, arguments, &ok);
    return ok;
}

int CupsServer::jobCount(const QString &queue)
{
    bool ok = false;
    const QString jobs = run(
        QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), queue}, &ok);
    // Counts one line per job. The skipped empty part is the one after the last line break:
    // "a\nb\n" gives 2, not 3. A failed command gives -1, which keeps it apart from a queue
    // without jobs.
    return ok ? int(jobs.split(u'\n', Qt::SkipEmptyParts).size()) : -1;
}

QStringList CupsServer::jobDocuments() const
{
    const QDir spool(m_dir.filePath(QStringLiteral("spool")));
    QStringList documents;
    // The spool also holds control files, whose names begin with "c"; the documents begin with "d"
    // and stay after printing because of PreserveJobFiles.
    for (const QString &name : spool.entryList({QStringLiteral("d*")}, QDir::Files, QDir::Name))
        documents.append(spool.filePath(name));
    return documents;
}

} // namespace telkaro::testing
