/*
 * Lets tests work the results window as a user would: a session writes a directory file and makes
 * it current, and the other methods fill the window, read its grid, and click or type into its
 * controls. Controls are looked up by object name at each call, and a missing one ends the whole
 * run through qFatal(). Grid rows count the header as row 0, so grid row 1 is row 0 of the model.
 */
#include "ResultsSession.h"

#include "mainwindow/MainWindow.h"
#include "platform/Commands.h"
#include "results/ResultModel.h"
#include "results/ResultsWindow.h"
#include "support/RecordFixture.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

namespace telkaro::testing {

const QString ResultsSession::kFile = QStringLiteral("phone.tkr");

ResultsSession::ResultsSession(const QList<EntryRecord> &records)
{
    // Done first, so that an end request left by an earlier test does not carry over.
    commands::resetEndRequest();
    writeDirectoryFile(kFile, records);
    main().setCurrentFile(kFile);
}

void ResultsSession::searchAll()
{
    results().beginSearch();
    results().showMatches(searchFile(main().currentFile(), SearchRule(QString(), Field::Surname)));
}

// Takes entries made by the test instead of searching a file, with the same two calls in the same
// order as searchAll().
void ResultsSession::show(std::vector<FoundEntry> found)
{
    results().beginSearch();
    results().showMatches(std::move(found));
}

QTableView *ResultsSession::grid()
{
    auto *view = results().findChild<QTableView *>(QStringLiteral("StringGrid1"));
    if (!view)
        qFatal("no result grid");
    return view;
}

// Counts the header, so three entries give 4 and an empty grid gives 1.
int ResultsSession::gridRowCount() { return grid()->model()->rowCount() + 1; }

QStringList ResultsSession::gridRow(int gridRow)
{
    QStringList texts;
    const QAbstractItemModel *model = grid()->model();
    for (int column = 0; column < model->columnCount(); ++column) {
        texts.append(gridRow == 0 ? model->headerData(column, Qt::Horizontal).toString()
                                  : model->index(gridRow - 1, column).data().toString());
    }
    return texts;
}

std::optional<qint64> ResultsSession::recordNumber(int gridRow)
{
    const QVariant number = grid()->model()->index(gridRow - 1, 0).data(ResultModel::RecordNumberRole);
    if (!number.isValid())
        return std::nullopt;
    return number.toLongLong();
}

// Gives 0 when nothing is current, as an invalid index has row -1.
int ResultsSession::currentGridRow() { return grid()->currentIndex().row() + 1; }

void ResultsSession::clickRow(int gridRow)
{
    QTableView *view = grid();
    const QModelIndex index = view->model()->index(gridRow - 1, 1);
    // visualRect() is relative to the viewport, so a row scrolled out of sight would be clicked
    // outside it.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

void ResultsSession::click(const char *buttonName)
{
    auto *button = results().findChild<QAbstractButton *>(QString::fromLatin1(buttonName));
    if (!button)
        qFatal("no button %s", buttonName);
    QTest::mouseClick(button, Qt::LeftButton);
}

QLineEdit *ResultsSession::edit(const char *editName)
{
    auto *edit = results().findChild<QLineEdit *>(QString::fromLatin1(editName));
    if (!edit)
        qFatal("no edit %s", editName);
    return edit;
}

// Sends real keys, unlike setText(), so validators and textEdited() take part as they do in
// typing.
void ResultsSession::retype(const char *editName, const QString &text)
{
    QLineEdit *target = edit(editName);
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Delete);
    QTest::keyClicks(target, text);
}

bool ResultsSession::isShown(const char *controlName)
{
    auto *control = results().findChild<QWidget *>(QString::fromLatin1(controlName));
    if (!control)
        qFatal("no control %s", controlName);
    // Tells whether the control would show along with the window; isVisible() would be false while
    // the window itself is hidden.
    return control->isVisibleTo(&results());
}

} // namespace telkaro::testing
