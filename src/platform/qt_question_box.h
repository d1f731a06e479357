// The modal Yes/No question of the running program.
#pragma once
#include "platform/question_box.h"

class QWidget;

namespace tavir {

class QtQuestionBox : public QuestionBox {
public:
  explicit QtQuestionBox(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }
  bool askYesNo(const QString& question) override;

private:
  QWidget* parent_;
};

} // namespace tavir
