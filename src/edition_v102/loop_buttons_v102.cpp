/*
 * Wires each loop's on and off buttons and the reset box on the status page to link commands.
 * Every click first passes BeginCommand, which may park a replay of the same handler until the
 * line is free. On the replay the handler runs again and the gate lets it through, so the code
 * after the gate runs once, when the frame can go out. The off button chooses one of three actions
 * from the two check boxes.
 */
#include "edition_v102/loop_buttons_v102.h"
#include "edition_v102/click_on_v102.h"

#include "common/register_map.h"
#include "common/texts.h"
#include "edition_v102/coded_disarm_v102.h"
#include "edition_v102/encryptor_v102.h"
#include "edition_v102/status_page_v102.h"
#include "edition_v102/window_v102.h"

#include <QCheckBox>
#include <QPushButton>

namespace tavir::v102 {

namespace {
// Indexed by loop minus one: loops 1 to 4 take entries 0 to 3.
constexpr uint16_t kLoopResetWords[4] = {word::kLoopReset1, word::kLoopReset2, word::kLoopReset3, word::kLoopReset4};
}

LoopButtons::LoopButtons(TForm1& form, Encryptor& encryptor, CodedDisarm& codedDisarm)
    : form_(form), encryptor_(encryptor), codedDisarm_(codedDisarm) {
  StatusPage& page = *form_.statusPage;
  for (int loop = 1; loop <= 4; ++loop) {
    // The loop is captured by value and numbered from 1, while the button arrays count from 0.
    QObject::connect(page.LoopOn[loop - 1], &QPushButton::clicked, [this, loop] { OnClick(loop); });
    QObject::connect(page.LoopOff[loop - 1], &QPushButton::clicked, [this, loop] { OffClick(loop); });
  }
  QObject::connect(page.TeCheckBox3, &QCheckBox::toggled, [this] { TeCheckBox3Click(); });
}

LinkV102::Click LoopButtons::clickOf(QPushButton* button, int loop) {
  // Four buttons share each caption: the loop's heading tells them apart.
  return clickOn(button, text::loopColumnCaption(loop) + QLatin1Char(' ') + button->text());
}

void LoopButtons::OnClick(int loop) {
  const LinkV102::Click click = clickOf(form_.statusPage->LoopOn[loop - 1], loop);
  // A parked click returns here. The replay re-enters OnClick with the same loop and rebuilds its
  // click from the button as it stands then.
  if (form_.link().BeginCommand([this, loop] { OnClick(loop); }, click)) return;
  encryptor_.Arm(loop);
}

void LoopButtons::OffClick(int loop) {
  const StatusPage& page = *form_.statusPage;
  const LinkV102::Click click = clickOf(page.LoopOff[loop - 1], loop);
  if (form_.link().BeginCommand([this, loop] { OffClick(loop); }, click)) return;
  // Reset is tested before the coded-disarm box, so it wins whenever it is checked.
  if (page.TeCheckBox3->isChecked()) {
    form_.link().SendWriteRegister(reg::kCommand, kLoopResetWords[loop - 1], rkStatus);
  } else if (page.TeCheckBox1->isChecked()) {
    codedDisarm_.Start(loop, click); // the frames follow on Timer3
  } else {
    encryptor_.DisarmPlain(loop);
  }
}

void LoopButtons::TeCheckBox3Click() {
  StatusPage& page = *form_.statusPage;
  const bool reset = page.TeCheckBox3->isChecked();
  // Checking reset renames all four off buttons, then unchecks and disables the coded-disarm box.
  // Unchecking it restores the captions and enables the box again without checking it.
  for (QPushButton* off : page.LoopOff) off->setText(reset ? text::kDeviceReset : text::kLoopOff);
  if (reset) page.TeCheckBox1->setChecked(false);
  page.TeCheckBox1->setEnabled(!reset);
}

} // namespace tavir::v102
