#include "model/ModelState.h"

#include <memory>

void ResetModelState() {
  // In place: the state is too big for a temporary on a small stack.
  std::destroy_at(&gModel);
  std::construct_at(&gModel);
}
