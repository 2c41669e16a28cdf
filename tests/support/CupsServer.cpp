#include "support/CupsServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace telkaro::testing {
namespace {

const QString kScheduler = QStringLiteral("/usr/sbin/cupsd");
const QString kPdfDriver = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");

sockaddr_in loopback(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port on 127.0.0.1 that nothing listens on: the one the system picks for port 0.
quint16 freePort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    const bool bound = probe >= 0 && ::bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(probe, reinterpret_cast<sockaddr *>(&address), &length) == 0;
    if (probe >= 0)
        ::close(probe);
    return bound ? ntohs(address.sin_port) : 0;
}

bool answers(quint16 port)
{
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopback(port);
    const bool connected
        = client >= 0 && ::connect(client, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    if (client >= 0)
        ::close(client);
    return connected;
}

bool writeText(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) == text.toUtf8().size();
}

} // namespace

CupsServer::CupsServer()
{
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
    m_port = freePort();
    if (!m_dir.isValid() || m_port == 0 || !writeConfiguration()) {
        m_failure = QStringLiteral("the scheduler's folder or port could not be made");
        return false;
    }
    const QString root = m_dir.filePath(QStringLiteral("root"));
    m_scheduler.setProcessChannelMode(QProcess::MergedChannels);
    m_scheduler.start(kScheduler,
        {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"), QStringLiteral("-s"),
            root + QStringLiteral("/cups-files.conf")});
    const QDeadlineTimer deadline(15000);
    // Waiting for an end that does not come is the pause between two knocks.
    while (m_scheduler.waitForStarted(5000) && !deadline.hasExpired() && !m_scheduler.waitForFinished(100)) {
        if (answers(m_port))
            return true;
    }
    m_failure = QStringLiteral("the CUPS scheduler did not start: ") + QString::fromLocal8Bit(m_scheduler.readAll());
    return false;
}

bool CupsServer::writeConfiguration()
{
    const QDir dir(m_dir.path());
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
    return ok ? int(jobs.split(u'\n', Qt::SkipEmptyParts).size()) : -1;
}

QStringList CupsServer::jobDocuments() const
{
    const QDir spool(m_dir.filePath(QStringLiteral("spool")));
    QStringList documents;
    for (const QString &name : spool.entryList({QStringLiteral("d*")}, QDir::Files, QDir::Name))
        documents.append(spool.filePath(name));
    return documents;
}

} // namespace telkaro::testing
