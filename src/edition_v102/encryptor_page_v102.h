// The "ШИФРАТОР" tab: seven buttons in one column that install the
// encryptor's key, arm loop 1, ask for a session key, switch the encryptor on
// and off, restore its factory settings and read the panel's diagnostic
// message. None passes the busy gate, but each waits for the line, one
// request a button at most; showing the tab has stopped polling.
#pragma once
#include "edition_v102/link_v102.h"

#include <QList>

class QPushButton;

namespace tavir::v102 {

class TForm1;
class Encryptor;
class CodedDisarm;

class EncryptorPage {
public:
  static constexpr int kButtonWidth = 249;

  EncryptorPage(TForm1& form, Encryptor& encryptor, CodedDisarm& codedDisarm);

  void TeButton3Click();  // "УСТАНОВКА КЛЮЧА ШИФРАТОРА"
  void TeButton4Click();  // "ВКЛЮЧЕНИЕ ДЕЖУРНОГО РЕЖИМА НА ШЛ.1"
  void TeButton5Click();  // "ЗАПРОС СЕАНСОВОГО КЛЮЧА"
  void TeButton6Click();  // "АКТИВАЦИЯ ШИФРАТОРА"
  void TeButton17Click(); // "ОТКЛЮЧЕНИЕ ШИФРАТОРА"
  void TeButton18Click(); // "УСТАНОВКА ЗАВОДСКИХ НАСТРОЕК"
  void TeButton19Click(); // "ДИАГНОСТИКА ОШИБОК С КОДОМ 0х07"

  QList<QPushButton*> buttons; // top to bottom

private:
  LinkV102::Click clickOf(int row) const; // the button of that row, top first

  TForm1& form_;
  Encryptor& encryptor_;
  CodedDisarm& codedDisarm_;
};

} // namespace tavir::v102
