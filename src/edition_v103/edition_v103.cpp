/*
 * Assembles edition V1.03 as one EditionSetup: its caption, a window that keeps its size, its
 * transaction rules, programming-page options, port-menu behaviour, the status panel texts and the
 * window modules, each built from the form.
 */
#include "edition_v103/edition_v103.h"

#include "common/register_map.h"
#include "common/texts.h"
#include "edition_v103/calibration_page.h"
#include "edition_v103/hints_v103.h"
#include "edition_v103/status_extras_v103.h"
#include "edition_v103/transaction_rules_v103.h"

namespace tavir {

EditionSetup editionV103() {
  EditionSetup e;
  e.caption = text::kCaptionV103;
  e.fitsToScreen = false;
  // The rules are made from the link state and the status panels, so the error counters they keep
  // live in that state and show in those panels.
  e.rules = [](LinkState& s, StatusPanels& p) { return std::make_unique<TransactionRulesV103>(s, p); };
  e.programming.optionCaptions[reg::kAcknowledge1] = text::kProgAcknowledgeOptionsV103;
  e.programming.soundResetButton = false;
  e.programming.readButton = QRect(387, 473, 190, 33);
  e.portMenu.listOnlyAtStart = true;
  e.portMenu.quietRebuild = true;
  // The error counters of polling, at their widest digits.
  for (char16_t digit = u'0'; digit <= u'9'; ++digit)
    e.lastPanelTexts << text::errorCounters(QString(5, QChar(digit)), QString(5, QChar(digit)));
  e.modules = {
      [](TForm1& form) { return std::make_unique<StatusExtrasV103>(form); },
      [](TForm1& form) { return std::make_unique<CalibrationPage>(form); },
      // Last: it sees every control the others made.
      [](TForm1& form) { return std::make_unique<HintsV103>(form); },
  };
  return e;
}

} // namespace tavir
