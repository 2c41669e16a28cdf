/*
 * Gathers a search string from typing and from letters chosen in the grid, runs the search over
 * the current file and passes the matches on to be shown. The edit alone holds the string; the
 * grid and the clear buttons read it and write it back. Starting a search hides the panel, turns
 * the string and the field choice into a rule, and empties the edit only once the search has
 * succeeded.
 */
#include "gui/mainwindow/SearchPanel.h"

#include "core/Search.h"
#include "core/SearchString.h"
#include "gui/Commands.h"
#include "gui/KeyPresses.h"
#include "gui/WindowHandOver.h"
#include "gui/mainwindow/AreaRadioButton.h"
#include "gui/mainwindow/LetterGrid.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/PlacedControl.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace telkaro {

// The object names given here are the keys by which the visibility table finds these controls, so
// a name changed here must change there too. The client widget owns the controls; the window owns
// the panel.
SearchPanel::SearchPanel(MainWindow &window, QWidget *client)
    : QObject(&window)
    , m_window(window)
    , m_hintLabel(
          placeLabel(client, "Label3", {24, 16, 194, 13}, QStringLiteral("Click on character to add to search string")))
    , m_letterGrid(placeControl<LetterGrid>(client, "StringGrid1", {0, 32, 289, 41}))
    , m_clearLastButton(
          placeControl<QPushButton>(client, "Button2", {24, 72, 105, 25}, QStringLiteral("Clear last character")))
    , m_clearAllButton(placeControl<QPushButton>(client, "Button8", {136, 72, 65, 25}, QStringLiteral("Clear all")))
    , m_searchLabel(placeLabel(client, "Label1", {32, 104, 161, 17}, QStringLiteral("ENTER SEARCH STRING")))
    , m_searchEdit(placeControl<QLineEdit>(client, "Edit1", {8, 120, 193, 21}))
    , m_bySurnameButton(
          placeControl<AreaRadioButton>(client, "RadioButton2", {216, 96, 105, 25}, QStringLiteral("BY SURNAME")))
    , m_byNameButton(
          placeControl<AreaRadioButton>(client, "RadioButton1", {216, 120, 89, 25}, QStringLiteral("BY NAME")))
    , m_startSearchButton(
          placeControl<QPushButton>(client, "Button6", {40, 152, 89, 25}, QStringLiteral("START SEARCH")))
    , m_cancelButton(placeControl<QPushButton>(client, "Button7", {144, 152, 65, 25}, QStringLiteral("CANCEL")))
{
    // The limit holds for text set by code as well as for typing: setText() cuts what is too long,
    // so the grid cannot exceed it either.
    m_searchEdit->setMaxLength(kSearchStringCapacity);
    m_searchLabel->setBuddy(m_searchEdit); // names the edit for a screen reader
    m_bySurnameButton->setChecked(true);
    connect(m_letterGrid, &LetterGrid::letterChosen, this, &SearchPanel::appendLetter);
    connect(m_clearLastButton, &QPushButton::clicked, this, &SearchPanel::clearLastCharacter);
    connect(m_clearAllButton, &QPushButton::clicked, this, &SearchPanel::clearAll);
    connect(m_startSearchButton, &QPushButton::clicked, this, &SearchPanel::startSearch);
    connect(m_cancelButton, &QPushButton::clicked, this, &SearchPanel::cancel);
    // Enter goes through the button's click, so both ways of starting share one path.
    connect(m_searchEdit, &QLineEdit::returnPressed, m_startSearchButton, &QPushButton::click);
    pressOnEscape(m_cancelButton);
}

void SearchPanel::focusSearchString() { m_searchEdit->setFocus(); }

// Safe to repeat on each opening, because the table deletes a cell's old item when a new one is
// set.
void SearchPanel::fillLetterGrid() { m_letterGrid->fill(); }

void SearchPanel::appendLetter(const QString &letter)
{
    m_searchEdit->setText(withLetterAppended(m_searchEdit->text(), letter));
}

void SearchPanel::clearLastCharacter() { m_searchEdit->setText(withoutLastCharacter(m_searchEdit->text())); }

void SearchPanel::clearAll() { m_searchEdit->clear(); }

// Surname is the fallback: only a checked BY NAME selects the other field.
Field SearchPanel::chosenField() const { return m_byNameButton->isChecked() ? Field::Name : Field::Surname; }

void SearchPanel::startSearch()
{
    m_window.visibility().apply(Command::StartSearch);
    WindowHandOver &windows = m_window.windows();
    windows.beginSearch();
    // Hiding the panel does not change its controls, so the string and the choice can still be
    // read here.
    const SearchRule rule(m_searchEdit->text(), chosenField());
    FoundRecords found;
    // The caption names the file at this moment; a search that stops on a failure keeps the search string.
    if (!commands::run(&m_window, [&] { found = searchFile(m_window.currentFile(), rule); }))
        return;
    m_searchEdit->clear();
    windows.showMatches(std::move(found));
}

void SearchPanel::cancel()
{
    // Opening the FILE menu hides the same controls but keeps the string; CANCEL also empties it.
    m_window.visibility().apply(Command::CancelSearch);
    m_searchEdit->clear();
}

} // namespace telkaro
