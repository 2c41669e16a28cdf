#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace telkaro {

// Every message box of the program goes through here, so a test can answer
// and read them instead of a person.
namespace boxes {

enum class Kind { Information, Warning, Error };
enum class Buttons { Ok, YesNo };

struct Request
{
    Kind kind;
    Buttons buttons;
    QString caption;
    QString text;
    QString details = {}; // behind the box's details part; empty for none
};

// Returns true for Yes (always true for an OK box).
using Handler = std::function<bool(const Request &)>;

// Replaces the real boxes; an empty handler restores them.
void setHandler(Handler handler);

void information(QWidget *parent, const QString &text, const QString &details = {});
void error(QWidget *parent, const QString &text);
// Yes is the default button; Esc answers No; only Yes counts as Yes.
bool askInformation(QWidget *parent, const QString &text);
bool askWarning(QWidget *parent, const QString &text);

} // namespace boxes
} // namespace telkaro
