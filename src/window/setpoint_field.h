// The setpoint value field: up to four typed digits, and a number beyond
// 0..1200, typed or put in from a reply, shows as the nearer bound. An
// emptied field stays empty until a digit or a value comes, and then holds
// nothing to write.
#pragma once
#include <QSpinBox>

namespace tavir {

class SetpointField : public QSpinBox {
public:
  static constexpr int kMaximum = 1200;
  static constexpr int kDigits = 4;

  explicit SetpointField(QWidget* parent);

  // The user has emptied the field, and no digit or value has come since.
  bool emptied() const { return emptied_; }

protected:
  QValidator::State validate(QString& input, int& pos) const override;

private:
  bool emptied_ = false;
};

} // namespace tavir
