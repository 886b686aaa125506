// A yes-or-no question to the user, No by default; the window tests answer it in advance.
#pragma once

#include <QString>

class QWidget;

namespace quarlex {

bool askYesNo(QWidget* parent, const QString& question);

// Tests: the next question is answered with answer, without showing a box; the question asked is
// kept for askedQuestionForTesting.
void answerNextQuestionForTesting(bool answer);
QString askedQuestionForTesting();

}  // namespace quarlex
