#pragma once

namespace tavir {

class TForm1;

class ConnectionMenus {
public:
  explicit ConnectionMenus(TForm1& form);
  ~ConnectionMenus();
  void BuildPortMenu();

private:
  TForm1& form_;
};

} // namespace tavir
