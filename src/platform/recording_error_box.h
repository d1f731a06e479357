// An error box for tests.
#pragma once
#include "platform/error_box.h"

#include <QStringList>

namespace tavir {

// For tests: remembers every message instead of showing it.
class RecordingErrorBox : public ErrorBox {
public:
  void showError(const QString& message) override { shown.append(message); }
  QStringList shown;
};

} // namespace tavir
