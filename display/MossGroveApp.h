#pragma once
// The application: makes the main window and the frame, reads the player's name, seeds the dice, and
// draws one random number each time the queue has been emptied.

#include "platform/win/Application.h"

class TMossGroveApp : public TApplication {
 public:
  explicit TMossGroveApp(const char* name = "MossGrove");
  void InitMainWindow() override;
  bool IdleAction(long idleCount) override;
};
