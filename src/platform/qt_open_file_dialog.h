// The open dialog of the running program, over QFileDialog.
#pragma once
#include "platform/open_file_dialog.h"

#include <QStringList>

class QWidget;

namespace tavir {

// "desc|*.a;*.b|desc2|*.c" as the toolkit writes filters: "desc (*.a *.b)", "desc2 (*.c)".
QStringList QtNameFilters(const QString& filter);

class QtOpenFileDialog : public OpenFileDialog {
public:
  explicit QtOpenFileDialog(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }
  std::optional<QString> execute(const OpenFileRequest& request) override;

private:
  QWidget* parent_;
};

} // namespace tavir
