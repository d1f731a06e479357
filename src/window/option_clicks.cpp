#include "window/option_clicks.h"

#include "window/main_window.h"

#include <QCheckBox>
#include <QSignalBlocker>

#include <algorithm>

namespace tavir {

namespace {

constexpr int kWatchMs = 5; // well within the 20 ms before a replacing sequence's first request

} // namespace

OptionClicks::Before OptionClicks::before(QCheckBox* box) {
  const bool was = !box->isChecked();
  return {box, [box, was] {
            const QSignalBlocker quiet(box);
            box->setChecked(was);
          }};
}

OptionClicks::OptionClicks(TForm1& form)
    : form_(form), watch_(form.timers().createTimer("OptionClicks", kWatchMs)) {
  watch_->setOnTimer([this] {
    reconcile();
    if (waiting_.empty()) watch_->setEnabled(false);
  });
}

OptionClicks::~OptionClicks() = default;

void OptionClicks::watch(QCheckBox* box, QObject* context) {
  // "clicked" comes from the user only, after the box's own click handler ran.
  QObject::connect(box, &QCheckBox::clicked, context, [this, box](bool on) {
    if (!form_.link().optionsHeld()) return;
    const QSignalBlocker quiet(box);
    box->setChecked(!on);
  });
}

bool OptionClicks::enter(Before before, ModbusLink::Handler self) {
  // The parked replay is the only holder of the token: once the link lets go
  // of it unplayed (a later command parked in its place, or the park
  // dropped, as a command the gate lets through drops it), the click is lost.
  auto token = std::make_shared<char>();
  const int id = ++lastId_;
  const bool now = form_.link().enter(
      [this, id, token, self = std::move(self)] {
        self();
        // Written, it waits no more; parked again or gone on into a
        // sequence, a newer click of its control waits in its place;
        // dropped, it is lost.
        lose(id);
      },
      ModbusLink::kNoTest);
  if (!now) add(id, std::move(before), [parked = std::weak_ptr<char>(token)] { return !parked.expired(); });
  return now;
}

int OptionClicks::waitForSequence(Before before, std::vector<uint8_t> modes, Alive also) {
  const LinkState& s = form_.state();
  const int sequence = ++sequences_;
  const int id = ++lastId_;
  add(id, std::move(before), [this, &s, sequence, modes = std::move(modes), also = std::move(also)] {
    const auto ours = [&modes](uint8_t mode) { return std::find(modes.begin(), modes.end(), mode) != modes.end(); };
    return sequences_ == sequence && (ours(s.LinkMode) || ours(s.SavedLinkMode)) && (!also || also());
  });
  return id;
}

void OptionClicks::add(int click, Before before, Alive alive) {
  waiting_.push_back({click, std::move(before), std::move(alive)});
  watch_->setEnabled(true);
}

void OptionClicks::written(int click) {
  std::erase_if(waiting_, [click](const Click& c) { return c.id == click; });
}

void OptionClicks::written(const QObject* control) {
  std::erase_if(waiting_, [control](const Click& c) { return c.before.control == control; });
}

void OptionClicks::reconcile() {
  std::vector<int> lost;
  for (const Click& c : waiting_)
    if (!c.alive()) lost.push_back(c.id);
  for (int id : lost) lose(id);
}

void OptionClicks::lose(int click) {
  auto it = std::find_if(waiting_.begin(), waiting_.end(), [click](const Click& c) { return c.id == click; });
  if (it == waiting_.end()) return;
  const Click lostClick = std::move(*it);
  waiting_.erase(it);
  // A later click of the same control still waiting now stands on what the
  // control showed before this one; otherwise the control shows that again.
  auto later = std::find_if(waiting_.begin(), waiting_.end(), [&](const Click& c) {
    return c.before.control == lostClick.before.control && c.id > lostClick.id;
  });
  if (later != waiting_.end()) {
    later->before = lostClick.before;
    return;
  }
  lostClick.before.show();
}

} // namespace tavir
