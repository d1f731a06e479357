// A modal Yes/No question, asked in the middle of handling a reply.
#pragma once
#include <QString>

namespace tavir {

class QuestionBox {
public:
  virtual ~QuestionBox() = default;
  virtual bool askYesNo(const QString& question) = 0;
};

} // namespace tavir
