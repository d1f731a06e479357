// The modal error message of the running program.
#pragma once
#include "platform/error_box.h"

class QWidget;

namespace tavir {

class QtErrorBox : public ErrorBox {
public:
  explicit QtErrorBox(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }
  void showError(const QString& message) override;

private:
  QWidget* parent_;
};

} // namespace tavir
