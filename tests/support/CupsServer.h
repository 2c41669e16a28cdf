#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace telkaro::testing {

// A CUPS scheduler of the test's own: configuration, spool and logs in a
// temporary folder, listening on 127.0.0.1 at a free port, every job's
// document kept in the spool. Stopped by its process id when it goes.
class CupsServer
{
public:
    CupsServer();
    ~CupsServer();
    CupsServer(const CupsServer &) = delete;
    CupsServer &operator=(const CupsServer &) = delete;

    // Empty once the scheduler answers; otherwise why it could not be started.
    const QString &failure() const { return m_failure; }
    // "127.0.0.1:port", what CUPS_SERVER names for the print system's clients.
    QString address() const;

    // A cups-pdf queue that accepts jobs; further lpadmin options may follow.
    bool addQueue(const QString &name, const QStringList &options = {});
    // Runs one of CUPS' commands (cupsreject, cupsdisable, ...) against this scheduler.
    bool command(const QString &program, const QStringList &arguments);
    // The queue's jobs, finished or not.
    int jobCount(const QString &queue);
    // The documents of every job the scheduler took.
    QStringList jobDocuments() const;

private:
    bool start();
    bool writeConfiguration();
    QString run(const QString &program, const QStringList &arguments, bool *ok);

    QTemporaryDir m_dir;
    quint16 m_port = 0;
    QProcess m_scheduler;
    QString m_failure;
};

} // namespace telkaro::testing
