#pragma once

namespace tavir {

class TForm1;

class StatusTab {
public:
  explicit StatusTab(TForm1& form);
  ~StatusTab();
  void writeGridTitles();

private:
  TForm1& form_;
};

} // namespace tavir
