// A click on a control, as the V.1.02 link keeps it while it waits for the
// line: the control is disabled while its request waits and put back as it
// was should the request not go.
#pragma once
#include "edition_v102/link_v102.h"

#include <QPointer>
#include <QWidget>

namespace tavir::v102 {

inline LinkV102::Click clickOn(QWidget* control, const QString& name, LinkV102::Handler putBack = nullptr) {
  return {control, name,
          [shown = QPointer<QWidget>(control)](bool waiting) {
            if (shown) shown->setEnabled(!waiting);
          },
          std::move(putBack)};
}

} // namespace tavir::v102
