#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace telkaro {

// Every message box of the program goes through here, so a test can answer
// and read them instead of a person.
namespace boxes {

enum class Kind { Information, Warning, Error };
enum class Buttons { Ok, YesNo, Choice }; // Choice: a list to pick one line of, OK and Cancel

struct Request
{
    Kind kind;
    Buttons buttons;
    QString caption;
    QString text;
    QString details = {}; // behind the box's details part; empty for none
    QStringList choices = {}; // the lines of a Choice
};

// Yes or No; for a Choice, the line picked (OK), or none (Cancel).
struct Answer
{
    // Not explicit: a handler answers a Yes/No box with a plain bool.
    Answer(bool yes)
        : yes(yes)
    {}
    static Answer picked(int line)
    {
        Answer answer(line >= 0);
        answer.choice = line;
        return answer;
    }

    bool yes;
    int choice = -1;
};

// Returns the answer (always Yes for an OK box).
using Handler = std::function<Answer(const Request &)>;

// Replaces the real boxes; an empty handler restores them.
void setHandler(Handler handler);

void information(QWidget *parent, const QString &text, const QString &details = {});
void error(QWidget *parent, const QString &text);
// Yes is the default button; Esc answers No; only Yes counts as Yes.
bool askInformation(QWidget *parent, const QString &text);
bool askWarning(QWidget *parent, const QString &text);
// The index of the line the user picked from `choices`, or -1 for Cancel.
int choose(QWidget *parent, const QString &caption, const QString &text, const QStringList &choices);

} // namespace boxes
} // namespace telkaro
