#include "edition_v103_01/special_page.h"

#include "common/texts.h"

namespace tavir {

SpecialPage::SpecialPage(TForm1& form) { TeTabSheet6 = form.addPage(QStringLiteral("TeTabSheet6"), text::kTabSpecial); }

} // namespace tavir
