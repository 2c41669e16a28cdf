#include "support/ResultsSession.h"

#include "gui/Commands.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/results/ResultModel.h"
#include "gui/results/ResultsWindow.h"
#include "support/RecordFixture.h"

#include <QTableView>

namespace telkaro::testing {

const QString ResultsSession::kFile = QStringLiteral("phone.tkr");

ResultsSession::ResultsSession(const QList<EntryRecord> &records)
    : ResultsWindowDriver(m_app.resultsWindow())
    , m_modelTester(std::make_unique<QAbstractItemModelTester>(
          grid()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest))
{
    commands::resetEndRequest();
    writeDirectoryFile(kFile, records);
    main().setCurrentFile(kFile);
}

void ResultsSession::searchAll()
{
    results().beginSearch();
    results().showMatches(searchFile(main().currentFile(), SearchRule(QString(), Field::Surname)));
}

void ResultsSession::show(FoundRecords found)
{
    results().beginSearch();
    results().showMatches(std::move(found));
}

} // namespace telkaro::testing
