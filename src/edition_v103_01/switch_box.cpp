#include "edition_v103_01/switch_box.h"

#include "window/main_window.h"

#include <QCheckBox>
#include <QSignalBlocker>

#include <algorithm>

namespace tavir {

namespace {

constexpr int kWatchMs = 5; // well within the 20 ms before a replacing sequence's first request

} // namespace

BoxClicks::BoxClicks(TForm1& form) : form_(form), watch_(form.timers().createTimer("BoxClicks", kWatchMs)) {
  watch_->setOnTimer([this] {
    reconcile();
    if (waiting_.empty()) watch_->setEnabled(false);
  });
}

BoxClicks::~BoxClicks() = default;

void BoxClicks::watch(QCheckBox* box, QObject* context) {
  // "clicked" comes from the user only, after the box's own click handler ran.
  QObject::connect(box, &QCheckBox::clicked, context, [this, box](bool on) {
    if (!form_.link().optionsHeld()) return;
    const QSignalBlocker quiet(box);
    box->setChecked(!on);
  });
}

bool BoxClicks::enter(QCheckBox* box, ModbusLink::Handler self) {
  // The parked replay is the only holder of the token: once the link lets go
  // of it unplayed (a later command parked in its place), the click is lost.
  auto token = std::make_shared<char>();
  const int id = ++lastId_;
  const bool now = form_.link().enter(
      [this, id, token, self = std::move(self)] {
        self();
        // Written, it waits no more; parked again, a newer click of its box
        // waits in its place; dropped, it is lost.
        lose(id);
      },
      ModbusLink::kNoTest);
  if (!now) {
    ModbusLink* link = &form_.link();
    add(id, box, [link, parked = std::weak_ptr<char>(token)] {
      // A command the gate lets through before the replay is due calls
      // the replay off as well.
      return !parked.expired() && (link->state().CommandDeferred == 1 || link->Timer_Wait().enabled());
    });
  }
  return now;
}

int BoxClicks::waitFor(QCheckBox* box, Alive alive) {
  const int id = ++lastId_;
  add(id, box, std::move(alive));
  return id;
}

void BoxClicks::add(int click, QCheckBox* box, Alive alive) {
  waiting_.push_back({click, box, !box->isChecked(), std::move(alive)});
  watch_->setEnabled(true);
}

void BoxClicks::written(int click) {
  std::erase_if(waiting_, [click](const Click& c) { return c.id == click; });
}

void BoxClicks::written(QCheckBox* box) {
  std::erase_if(waiting_, [box](const Click& c) { return c.box == box; });
}

void BoxClicks::reconcile() {
  std::vector<int> lost;
  for (const Click& c : waiting_)
    if (!c.alive()) lost.push_back(c.id);
  for (int id : lost) lose(id);
}

void BoxClicks::lose(int click) {
  auto it = std::find_if(waiting_.begin(), waiting_.end(), [click](const Click& c) { return c.id == click; });
  if (it == waiting_.end()) return;
  const Click lostClick = *it;
  waiting_.erase(it);
  // A later click of the same box still waiting now stands on what the box
  // showed before this one; otherwise the box shows that again.
  auto later = std::find_if(waiting_.begin(), waiting_.end(), [&](const Click& c) {
    return c.box == lostClick.box && c.id > lostClick.id;
  });
  if (later != waiting_.end()) {
    later->before = lostClick.before;
    return;
  }
  const QSignalBlocker quiet(lostClick.box);
  lostClick.box->setChecked(lostClick.before);
}

QCheckBox* makeSwitchBox(BoxClicks& clicks, QWidget* parent, const SwitchBox& row, QObject* context) {
  auto* box = new QCheckBox(row.caption, parent);
  box->setObjectName(QString::fromLatin1(row.name));
  box->setToolTip(row.hint);
  box->setGeometry(row.at);
  // A check box raises its click whenever its state changes, from code too;
  // the block decoder's changes find ParamsLoading set and write nothing.
  BoxClicks* c = &clicks;
  const uint16_t reg = row.reg;
  QObject::connect(box, &QCheckBox::toggled, context, [c, box, reg] { switchBoxClick(*c, box, reg); });
  clicks.watch(box, context);
  return box;
}

void switchBoxClick(BoxClicks& clicks, QCheckBox* box, uint16_t reg) {
  // Dropped here; the click is taken back (BoxClicks).
  if (clicks.form().link().optionsHeld()) return;
  BoxClicks* c = &clicks;
  if (!clicks.enter(box, [c, box, reg] { switchBoxClick(*c, box, reg); })) return;
  clicks.form().link().send(Request::write(reg, box->isChecked() ? 1 : 0, rkPlainWrite));
  clicks.written(box);
}

} // namespace tavir
