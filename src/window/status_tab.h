#pragma once

namespace tavir {

class TForm1;

class StatusTab {
public:
  explicit StatusTab(TForm1& form);
  ~StatusTab();
  void writeGridTitles();
  void BUTT_A6Click(); // sound reset; also behind TeButton2 and TeButton3

private:
  TForm1& form_;
};

} // namespace tavir
