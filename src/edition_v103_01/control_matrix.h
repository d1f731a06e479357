// The ASPT control matrix of the special page: sixteen boxes, one per fire
// loop and extinguishing output (register 71, box k at bit 15 - k), and
// below them the lock of the open outputs (register 72). A box changes its
// own bit only: the step machine reads register 71, writes back the value it
// read with that one bit changed, then reads the whole block again so the
// page shows what the panel holds.
#pragma once
#include "link/request.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class QCheckBox;
class QGroupBox;
class QObject;
class QWidget;

namespace tavir {

class OptionClicks;
class TForm1;

class ControlMatrix {
public:
  static constexpr int kBoxes = 16;

  // Builds its group into parent; reload is the block read that closes a change.
  ControlMatrix(OptionClicks& clicks, QWidget* parent, const Request& reload);
  ~ControlMatrix();

  // CB_E0Click .. CB_E15Click
  void boxClick(int k);
  // The boxes from a value of register 71.
  void show(uint16_t matrix);

  QGroupBox* TeGroupBox14 = nullptr;
  std::array<QCheckBox*, kBoxes> CB_E{};
  QCheckBox* CB_G0 = nullptr; // register 72

private:
  void installSteps(const Request& reload);

  TForm1& form_;
  OptionClicks& clicks_;
  // The click whose change the running sequence carries until its write.
  int click_ = 0;
  // Register 71 as this change's own read returned it; nothing else may take
  // its place, not a command answered between the read and the write, nor a
  // read the panel refused.
  std::optional<uint16_t> read_;
  std::unique_ptr<QObject> context_;
};

} // namespace tavir
