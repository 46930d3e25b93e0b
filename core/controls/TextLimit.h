#pragma once
// The longest text a box takes: a line box's maxLength (an editable combo's
// too), and for a multi-line box a limit beyond which what is typed or pasted
// is cut off. A smaller limit that the window set itself stays. And a box
// whose letters go in as capitals.

class QLineEdit;
class QWidget;

void limitTextLength(QWidget* box, int characters);
// The limit of a box; 0 when it has none (or is no text box).
int textLimit(const QWidget* box);

// Each letter typed into the box goes in as its capital; text pasted or set
// by the program stays as it is.
void upperCaseTyping(QLineEdit* box);
