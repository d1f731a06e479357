#include "edition_v102/programming_page_v102.h"

#include "common/register_map.h"
#include "edition_v102/param_frame_v102.h"
#include "edition_v102/window_v102.h"

#include <QObject>

namespace tavir::v102 {

namespace {
// The one click the window does not take itself: it goes to the frame directly.
const QString kBoundToFrame = QStringLiteral("TeRadioButton52");
} // namespace

ProgrammingPage::ProgrammingPage(TForm1& form, TimerFactory& timers)
    : form_(form), context_(std::make_unique<QObject>()), timer4_(timers.createTimer("Timer4", kTimer4Ms)),
      timer5_(timers.createTimer("Timer5", kTimer5Ms)) {
  timer4_->setOnTimer([this] { Timer4Timer(); });
  timer5_->setOnTimer([this] { Timer5Timer(); });

  TFrame2* frame = form_.Frame21;
  for (const QString& control : frame->clickable()) {
    const QString own = control + QStringLiteral("Click");
    if (control == kBoundToFrame) {
      frame->onClick(control, frame->handler(own), context_.get());
      continue;
    }
    const auto& entry = entries_[QStringLiteral("Frame21") + own] = [frame, own] { frame->handler(own)(); };
    frame->onClick(control, entry, context_.get());
  }
}

ProgrammingPage::~ProgrammingPage() = default;

void ProgrammingPage::TeTabSheet2Show() {
  LinkV102& link = form_.link();
  if (link.BeginTabCommand([this] { form_.TeTabSheet2Show(); })) return;
  link.SendReadRegisters(reg::kLoopTypesRead.first, reg::kLoopTypesRead.count, rkLoopTypes);
  loopTypesVisit_ = visit_;
}

void ProgrammingPage::LoopTypesShown() {
  if (loopTypesVisit_ == visit_) {
    timer4_->setEnabled(true);
    return;
  }
  // Those of a visit since left start no block read: shown again, the tab
  // reads its own; left, the frame is left free as when its block read is
  // given up.
  if (!form_.isShown(form_.TeTabSheet2)) form_.state().ParamsLoading = 0;
}

void ProgrammingPage::Timer4Timer() {
  timer4_->setEnabled(false);
  chainStep(visit_);
}

void ProgrammingPage::Timer5Timer() {
  timer5_->setEnabled(false);
  chainStep(visit_);
}

void ProgrammingPage::chainStep(int visit) {
  if (visit != visit_) return; // a step of a visit since left
  // Off its tab the block read would only cut across polling or another
  // tab's requests; the frame is left free rather than waiting for it.
  if (!form_.isShown(form_.TeTabSheet2)) {
    form_.state().ParamsLoading = 0;
    return;
  }
  if (form_.link().BeginRequest([this, visit] { chainStep(visit); })) return;
  form_.Frame21->ReadParameterBlock();
}

void ProgrammingPage::TabLeft() {
  ++visit_;
  if (!timer4_->enabled() && !timer5_->enabled()) return;
  timer4_->setEnabled(false);
  timer5_->setEnabled(false);
  form_.state().ParamsLoading = 0;
}

} // namespace tavir::v102
