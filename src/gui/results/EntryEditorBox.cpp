/*
 * Builds the entry editor from two tables of names, texts and positions, and moves a whole row of
 * texts in and out of its edit boxes. The tables, m_edits and RowTexts share one index, the result
 * model's column, so position i means the same field in all of them. Clicks on the two buttons are
 * passed on as the box's own signals; the box itself neither checks nor stores an entry.
 */
#include "gui/results/EntryEditorBox.h"

#include "gui/results/DesignControls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace telkaro {
namespace {

struct Placed
{
    const char *name;
    const char *text;
    QRect geometry;
};

// The widest label, COMMENTS, ends at 40 + 62 = 102, just left of the edit boxes.
constexpr int kEditLeft = 104;

const Placed kLabels[] = {
    {"Label2", "NAME", {40, 24, 31, 17}},
    {"SURNAME", "SURNAME", {40, 48, 54, 13}},
    {"PHONE1", "PHONE1", {40, 80, 44, 13}},
    {"PHONE2", "PHONE2", {40, 112, 44, 13}},
    {"COMMENTS", "COMMENTS", {40, 144, 62, 13}},
};

// Same order as kLabels and the model's columns; a change of order here must be made there too. It
// is also the tab order. The texts show until setTexts replaces them.
const Placed kEdits[] = {
    {"Edit1", "Edit1", {kEditLeft, 16, 137, 21}},
    {"Edit2", "Edit2", {kEditLeft, 48, 137, 21}},
    {"Edit3", "Edit3", {kEditLeft, 80, 137, 21}},
    {"Edit4", "Edit4", {kEditLeft, 112, 137, 21}},
    {"Edit5", "Edit5", {kEditLeft, 144, 193, 21}},
};

QLineEdit *edit(QWidget *parent, const Placed &placed)
{
    auto *widget = new QLineEdit(QString::fromLatin1(placed.text), parent);
    widget->setObjectName(QString::fromLatin1(placed.name));
    widget->setGeometry(placed.geometry);
    return widget;
}

} // namespace

EntryEditorBox::EntryEditorBox(QWidget *parent)
    : QGroupBox(QStringLiteral("EDIT RECORD"), parent)
{
    setObjectName(QStringLiteral("GroupBox1"));
    design::captionOnFrame(this);
    // The edit boxes come first because each label below needs its own one as buddy.
    for (int i = 0; i < ResultModel::kColumns; ++i)
        m_edits[i] = edit(this, kEdits[i]);
    // Each label names its edit box for a screen reader, which would otherwise say the group's caption.
    for (int i = 0; i < ResultModel::kColumns; ++i)
        design::label(this, kLabels[i].name, QString::fromLatin1(kLabels[i].text), kLabels[i].geometry)
            ->setBuddy(m_edits[i]);
    m_doneButton = design::button(this, "Button4", QStringLiteral("DONE"), {200, 184, 89, 25});
    m_extraTextButton = design::button(this, "Button5", QStringLiteral("ADD/EDIT EXTRA TEXT"), {40, 184, 137, 25});

    for (int i = 1; i < ResultModel::kColumns; ++i)
        setTabOrder(m_edits[i - 1], m_edits[i]);
    // The chain goes on to DONE and then to ADD/EDIT EXTRA TEXT, although the latter stands to the
    // left of DONE. lastInTabOrder must name the end of this chain.
    setTabOrder(m_edits.back(), m_doneButton);
    setTabOrder(m_doneButton, m_extraTextButton);

    connect(m_doneButton, &QPushButton::clicked, this, &EntryEditorBox::doneClicked);
    connect(m_extraTextButton, &QPushButton::clicked, this, &EntryEditorBox::extraTextClicked);
}

void EntryEditorBox::setTexts(const RowTexts &texts)
{
    for (int i = 0; i < ResultModel::kColumns; ++i)
        m_edits[i]->setText(texts[i]);
}

RowTexts EntryEditorBox::texts() const
{
    RowTexts result;
    for (int i = 0; i < ResultModel::kColumns; ++i)
        result[i] = m_edits[i]->text();
    return result;
}

void EntryEditorBox::focusName() { m_edits.front()->setFocus(Qt::OtherFocusReason); }

QWidget *EntryEditorBox::firstInTabOrder() const { return m_edits.front(); }
QWidget *EntryEditorBox::lastInTabOrder() const { return m_extraTextButton; }

} // namespace telkaro
