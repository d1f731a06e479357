// A question box for tests.
#pragma once
#include "platform/question_box.h"

#include <QList>

namespace tavir {

// For tests: answers what the test chose and remembers what was asked.
class FixedAnswerQuestionBox : public QuestionBox {
public:
  explicit FixedAnswerQuestionBox(bool answer = true) : answer(answer) {}
  bool askYesNo(const QString& question) override {
    asked.push_back(question);
    return answer;
  }
  bool answer;
  QList<QString> asked;
};

} // namespace tavir
