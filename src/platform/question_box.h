// A modal Yes/No question, asked in the middle of handling a reply.
#pragma once
#include <QList>
#include <QString>

namespace tavir {

class QuestionBox {
public:
  virtual ~QuestionBox() = default;
  virtual bool askYesNo(const QString& question) = 0;
};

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
