// The loops' "ВКЛ." and "ОТКЛ." buttons of the group "  УПРАВЛЕНИЕ  " and the
// two boxes that change what "ОТКЛ." does: "СБРОС" makes it reset the loop,
// "ОТКЛЮЧЕНИЕ  КОДОМ" makes it disarm with a code; otherwise it disarms
// plainly. Every button passes the busy gate.
#pragma once
#include "edition_v102/link_v102.h"

class QPushButton;

namespace tavir::v102 {

class TForm1;
class Encryptor;
class CodedDisarm;

class LoopButtons {
public:
  LoopButtons(TForm1& form, Encryptor& encryptor, CodedDisarm& codedDisarm);

  void OnClick(int loop);  // TeButton7, TeButton10, TeButton12, TeButton15
  void OffClick(int loop); // TeButton8, TeButton9, TeButton13, TeButton16
  void TeCheckBox3Click(); // "СБРОС"

private:
  static LinkV102::Click clickOf(QPushButton* button, int loop);

  TForm1& form_;
  Encryptor& encryptor_;
  CodedDisarm& codedDisarm_;
};

} // namespace tavir::v102
