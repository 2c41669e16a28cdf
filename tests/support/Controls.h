/*
 * Gives each window's controls readable functions that return their design names, with one
 * namespace per window. The namespaces matter because design names repeat: Button1 is the print
 * button in inResults and the back button in inInfo, so a name means something only together with
 * its window. The main window's menu items are also joined with their menus into single step
 * strings, which MainWindowDriver::perform() takes apart again.
 */
#pragma once

#include <QString>
#include <QStringList>

// The one table of the windows' controls: tests ask for a control by what it
// is, and only here is it said which design name (objectName) it carries.
namespace telkaro::testing {

namespace inMain {
// clang-format off
inline QString window()             { return QStringLiteral("Form1"); }
inline QString clock()              { return QStringLiteral("RxClock1"); }
// the search panel
inline QString letterHint()         { return QStringLiteral("Label3"); }
// The results grid carries the same design name, so a lookup has to start from the right window.
inline QString letterGrid()         { return QStringLiteral("StringGrid1"); }
inline QString clearLastButton()    { return QStringLiteral("Button2"); }
inline QString clearAllButton()     { return QStringLiteral("Button8"); }
inline QString searchLabel()        { return QStringLiteral("Label1"); }
inline QString searchField()        { return QStringLiteral("Edit1"); }
// The numbers run against the order of the lines: surname is RadioButton2 and name is
// RadioButton1. Exchanging them would make a test click the other choice.
inline QString bySurnameButton()    { return QStringLiteral("RadioButton2"); }
inline QString byNameButton()       { return QStringLiteral("RadioButton1"); }
inline QString searchButton()       { return QStringLiteral("Button6"); }
inline QString searchCancelButton() { return QStringLiteral("Button7"); }
// the file panel
inline QString fileList()           { return QStringLiteral("FileListBox1"); }
// inResults has a nameField() too, which is Edit1 there; code that uses both namespaces has to
// qualify the call.
inline QString nameField()          { return QStringLiteral("MaskEdit2"); }
inline QString fileNameLabel()      { return QStringLiteral("Label2"); }
// New, Open and Save As each have an OK button of their own, while one cancel button is listed for
// the panel. A step has to click the OK that belongs to the command chosen before it.
inline QString newOkButton()        { return QStringLiteral("Button4"); }
inline QString openOkButton()       { return QStringLiteral("Button9"); }
inline QString saveAsOkButton()     { return QStringLiteral("Button11"); }
inline QString fileCancelButton()   { return QStringLiteral("Button5"); }
// never shown: the window-held state
inline QString changedFlag()        { return QStringLiteral("Edit2"); }
// MainWindowDriver::click() refuses a hidden control, so a name like this serves for reading the
// control and not as a step.
inline QString extensionHolder()    { return QStringLiteral("Edit3"); }
// the menu bar
inline QString fileMenu()           { return QStringLiteral("FILE1"); }
inline QString newItem()            { return QStringLiteral("NEW1"); }
inline QString openItem()           { return QStringLiteral("OPEN1"); }
inline QString saveAsItem()         { return QStringLiteral("SAVEAS1"); }
inline QString exitItem()           { return QStringLiteral("EXIT1"); }
// No menuStep() pairs this item with a menu below. Given alone as a step, the name of an action is
// looked for on the menu bar itself.
inline QString searchEditItem()     { return QStringLiteral("SEARCH"); }
inline QString helpMenu()           { return QStringLiteral("HELP1"); }
inline QString helpTopicsItem()     { return QStringLiteral("HELPTOPICS1"); }
// findChild() compares whole object names, so the text has to equal the design's letter for
// letter.
inline QString readMeItem()         { return QStringLiteral("REAME1"); }
inline QString aboutItem()          { return QStringLiteral("ABOUT1"); }
// clang-format on

// A scenario step that chooses an item of a drop-down (MainWindowDriver::perform).
inline QString menuStep(const QString &menu, const QString &item) { return menu + QLatin1Char('>') + item; }
// Gives "FILE1>NEW1", which perform() splits at '>' into the menu and the item. Design names must
// not contain '>' themselves: with more than two parts the step would no longer be read as a menu
// choice.
inline QString newCommand() { return menuStep(fileMenu(), newItem()); }
inline QString openCommand() { return menuStep(fileMenu(), openItem()); }
inline QString saveAsCommand() { return menuStep(fileMenu(), saveAsItem()); }
inline QString exitCommand() { return menuStep(fileMenu(), exitItem()); }
inline QString helpTopicsCommand() { return menuStep(helpMenu(), helpTopicsItem()); }
inline QString readMeCommand() { return menuStep(helpMenu(), readMeItem()); }
inline QString aboutCommand() { return menuStep(helpMenu(), aboutItem()); }
} // namespace inMain

namespace inResults {
// clang-format off
inline QString window()             { return QStringLiteral("Form2"); }
// the list view
inline QString grid()               { return QStringLiteral("StringGrid1"); }
inline QString hintLabel()          { return QStringLiteral("Label1"); }
inline QString editButton()         { return QStringLiteral("Button3"); }
inline QString printButton()        { return QStringLiteral("Button1"); }
inline QString backButton()         { return QStringLiteral("Button8"); }
// the viewer
inline QString viewer()             { return QStringLiteral("RichEdit1"); }
inline QString closeTextButton()    { return QStringLiteral("Button2"); }
// the entry editor
inline QString entryEditor()        { return QStringLiteral("GroupBox1"); }
inline QString nameLabel()          { return QStringLiteral("Label2"); }
inline QString surnameLabel()       { return QStringLiteral("SURNAME"); }
inline QString phone1Label()        { return QStringLiteral("PHONE1"); }
inline QString phone2Label()        { return QStringLiteral("PHONE2"); }
inline QString commentsLabel()      { return QStringLiteral("COMMENTS"); }
// Edit1 is the search field in the main window, and Edit2 and Edit3 are its hidden state; here
// they are the first three fields of an entry.
inline QString nameField()          { return QStringLiteral("Edit1"); }
inline QString surnameField()       { return QStringLiteral("Edit2"); }
inline QString phone1Field()        { return QStringLiteral("Edit3"); }
inline QString phone2Field()        { return QStringLiteral("Edit4"); }
inline QString commentsField()      { return QStringLiteral("Edit5"); }
inline QString doneButton()         { return QStringLiteral("Button4"); }
inline QString extraTextButton()    { return QStringLiteral("Button5"); }
// the text editor
inline QString textEditor()         { return QStringLiteral("GroupBox2"); }
// RichEdit2 is also the about text in inInfo.
inline QString textField()          { return QStringLiteral("RichEdit2"); }
inline QString saveAndExitButton()  { return QStringLiteral("Button6"); }
inline QString cancelAndExitButton() { return QStringLiteral("Button7"); }
// clang-format on

// The controls of the list view other than the window itself.
inline QStringList listView() { return {grid(), hintLabel(), printButton(), editButton(), backButton()}; }
// The entry editor's five fields in the order of a record's fields.
inline QStringList entryFields()
{
    // The position is what ties a control to a record's field: index 2 gives Edit3, the first
    // phone. A new field has to go in at its place in the record.
    return {nameField(), surnameField(), phone1Field(), phone2Field(), commentsField()};
}
} // namespace inResults

namespace inInfo {
// clang-format off
inline QString window()             { return QStringLiteral("Form3"); }
inline QString readMeText()         { return QStringLiteral("RichEdit1"); }
inline QString aboutText()          { return QStringLiteral("RichEdit2"); }
inline QString backButton()         { return QStringLiteral("Button1"); }
// clang-format on
} // namespace inInfo

} // namespace telkaro::testing
