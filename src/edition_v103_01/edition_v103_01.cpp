/*
 * Assembles edition V1.03-01: its caption, a window fitted to the screen, its own transaction
 * rules, and a special page and a firmware upgrade module built for the form.
 */
#include "edition_v103_01/edition_v103_01.h"

#include "common/texts.h"
#include "edition_v103_01/firmware_upgrade.h"
#include "edition_v103_01/special_page.h"
#include "edition_v103_01/transaction_rules_v103_01.h"

namespace tavir {

EditionSetup editionV10301() {
  EditionSetup e;
  e.caption = text::kCaptionV10301;
  e.fitsToScreen = true;
  e.rules = [](LinkState&, StatusPanels&) { return std::make_unique<TransactionRulesV10301>(); };
  e.modules = {
      [](TForm1& form) { return std::make_unique<SpecialPage>(form); },
      [](TForm1& form) { return std::make_unique<FirmwareUpgrade>(form, form.openDialog()); },
  };
  return e;
}

} // namespace tavir
