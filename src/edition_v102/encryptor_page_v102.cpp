/*
 * Builds the encryptor tab's seven buttons and sends each click to the encryptor, the coded-disarm
 * sequence or the link. Every handler but TeButton3Click first offers itself to the link's
 * BeginRequest, passing a lambda that calls the same handler again, and stops when that returns
 * true; InstallKey makes that check itself. The buttons list keeps the rows table's order, which
 * clickOf's row numbers follow.
 */
#include "edition_v102/encryptor_page_v102.h"
#include "edition_v102/click_on_v102.h"

#include "common/register_map.h"
#include "common/texts.h"
#include "edition_v102/coded_disarm_v102.h"
#include "edition_v102/encryptor_v102.h"
#include "edition_v102/window_v102.h"
#include "panelcrypt/panelcrypt.h"

#include <QPushButton>

#include <algorithm>

namespace tavir::v102 {

EncryptorPage::EncryptorPage(TForm1& form, Encryptor& encryptor, CodedDisarm& codedDisarm)
    : form_(form), encryptor_(encryptor), codedDisarm_(codedDisarm) {
  // Row order fixes each button's index in buttons: TeButton3 is row 0 and TeButton19 row 6,
  // matching the clickOf numbers below.
  const struct {
    const char* name;
    const QString& caption;
    void (EncryptorPage::*click)();
  } rows[] = {
      {"TeButton3", text::kInstallKey, &EncryptorPage::TeButton3Click},
      {"TeButton4", text::kArmLoop1, &EncryptorPage::TeButton4Click},
      {"TeButton5", text::kAskSessionKey, &EncryptorPage::TeButton5Click},
      {"TeButton6", text::kEncryptorOn, &EncryptorPage::TeButton6Click},
      {"TeButton17", text::kEncryptorOff, &EncryptorPage::TeButton17Click},
      {"TeButton18", text::kFactorySettings, &EncryptorPage::TeButton18Click},
      {"TeButton19", text::kEncryptorDiagnostics, &EncryptorPage::TeButton19Click},
  };
  // Or wider, where this screen's font needs it for the longest caption and
  // the clear space of two characters on either side of it.
  int width = kButtonWidth;
  for (const auto& row : rows) {
    auto* b = new QPushButton(row.caption, form_.TeTabSheet3);
    b->setObjectName(QString::fromLatin1(row.name));
    QObject::connect(b, &QPushButton::clicked, [this, click = row.click] { (this->*click)(); });
    buttons.append(b);
    const QFontMetrics fm = b->fontMetrics();
    // With a caption 260 px wide and an average character of 7 px, width becomes max(249, 260 +
    // 28) = 288, shared by all seven buttons.
    width = std::max(width, fm.horizontalAdvance(row.caption) + 4 * fm.averageCharWidth());
  }
  // Rows step 41 px with 33 px buttons, leaving 8 px between them: the last, row 6, sits at y =
  // 262.
  for (int i = 0; i < buttons.size(); ++i) buttons[i]->setGeometry(16, 16 + 41 * i, width, 33);
}

// Each button's request waits for the line like any other, the button
// disabled meanwhile.

LinkV102::Click EncryptorPage::clickOf(int row) const { return clickOn(buttons[row], buttons[row]->text()); }

void EncryptorPage::TeButton3Click() { encryptor_.InstallKey(clickOf(0)); }

void EncryptorPage::TeButton4Click() {
  if (form_.link().BeginRequest([this] { TeButton4Click(); }, clickOf(1))) return;
  encryptor_.Arm(1);
}

void EncryptorPage::TeButton5Click() {
  if (form_.link().BeginRequest([this] { TeButton5Click(); }, clickOf(2))) return;
  encryptor_.AskSessionKey();
  // Reached only once the request has been sent, so a click the link holds back cancels nothing
  // until it runs again.
  codedDisarm_.Cancel();
}

void EncryptorPage::TeButton6Click() {
  if (form_.link().BeginRequest([this] { TeButton6Click(); }, clickOf(3))) return;
  encryptor_.CodedCommand(PANELCRYPT_ENCRYPTOR_ON);
}

void EncryptorPage::TeButton17Click() {
  if (form_.link().BeginRequest([this] { TeButton17Click(); }, clickOf(4))) return;
  encryptor_.CodedCommand(PANELCRYPT_ENCRYPTOR_OFF);
}

void EncryptorPage::TeButton18Click() {
  if (form_.link().BeginRequest([this] { TeButton18Click(); }, clickOf(5))) return;
  encryptor_.CodedCommand(PANELCRYPT_FACTORY_SETTINGS);
}

void EncryptorPage::TeButton19Click() {
  if (form_.link().BeginRequest([this] { TeButton19Click(); }, clickOf(6))) return;
  form_.link().SendReadRegisters(reg::kDiagnosticsRead.first, reg::kDiagnosticsRead.count, rkDiagnostics);
}

} // namespace tavir::v102
