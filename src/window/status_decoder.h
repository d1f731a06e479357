// Decoding of the 15-register status block into the two status grids.
#pragma once
#include "link/link_state.h"
#include "link/link_views.h"

#include <QString>

namespace tavir {

// Column 2 (the value) of a row of one of the two status grids.
class StatusGrids {
public:
  enum Grid { A, B };
  virtual ~StatusGrids() = default;
  virtual void setValue(Grid grid, int row, const QString& text) = 0;
};

// Returns rkStatus after a good decode, rkFailed after logging why the reply
// was refused; a refused reply leaves every cell as it was.
uint8_t DecodeStatus(const LinkState& s, StatusGrids& grids, ExchangeLog& log);

// Display texts, exposed for the other editions' decoders.
QString loopStateText(uint8_t code);
QString loopConfigText(uint8_t sa1, uint8_t sa2, int loop);

} // namespace tavir
