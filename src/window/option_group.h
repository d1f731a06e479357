// Setting an exclusive group of radio options from code.
#pragma once

class QAbstractButton;
class QButtonGroup;

namespace tavir {

// Checks option alone in its group, or, with no option, none at all: an
// exclusive group will not let its checked option go unless it is opened for
// the moment.
void CheckOnly(QButtonGroup& group, QAbstractButton* option);

} // namespace tavir
