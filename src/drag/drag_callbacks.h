// The callbacks that the host's drag calls for every cursor position: each builds the
// matrix that shows the selection set moved, turned or scaled for that position.
#pragma once

#include "ov/ge.h"

namespace vext {

// The drag kinds, the argument of the shared worker.
enum class DragKind : int { Move = 0, Rotate = 1, Scale = 2 };

int moveDragCallback(double point[3], OvGeMatrix3d& matrix);
int rotateDragCallback(double point[3], OvGeMatrix3d& matrix);
int scaleDragCallback(double point[3], OvGeMatrix3d& matrix);

}  // namespace vext
