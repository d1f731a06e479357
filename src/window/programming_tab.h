#pragma once

namespace tavir {

class TForm1;

class ProgrammingTab {
public:
  explicit ProgrammingTab(TForm1& form);
  ~ProgrammingTab();

private:
  TForm1& form_;
};

} // namespace tavir
