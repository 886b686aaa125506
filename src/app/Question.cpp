/*
 * Asks the user a yes-or-no question in a message box, unless an answer was set beforehand. The
 * question is recorded either way.
 */
#include "app/Question.h"

#include <QMessageBox>
#include <optional>

namespace quarlex {

namespace {
std::optional<bool> nextAnswer;
QString lastQuestion;
}  // namespace

bool askYesNo(QWidget* parent, const QString& question) {
    lastQuestion = question;
    if (nextAnswer) {
        const bool answer = *nextAnswer;
        // A prepared answer serves once; the next question shows the box again.
        nextAnswer.reset();
        return answer;
    }
    // Any result other than Yes counts as no.
    return QMessageBox::question(parent, QStringLiteral("Quarlex"), question,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void answerNextQuestionForTesting(bool answer) { nextAnswer = answer; }
QString askedQuestionForTesting() { return lastQuestion; }

}  // namespace quarlex
