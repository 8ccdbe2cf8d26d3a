#pragma once
// The buttons of a phase window's states as data: each button once (id, text, row), each state with
// its message line and the buttons it shows. The window says which of a state's buttons it offers
// now (the rules may withhold one); the rest are destroyed.

#include <cstdint>

#include "phases/PhaseWindow.h"
#include "platform/win/Button.h"
#include "platform/win/WindowSystem.h"

struct TPhaseButtonSpec {
  int Id;
  const char* Text;
  int Y;
};

struct TPhaseStateSpec {
  std::int16_t State;
  const char* Prompt;  // message line 1
  unsigned Buttons;    // bit i: button i of the window's table
};

template <int N>
class TPhaseButtons {
 public:
  explicit TPhaseButtons(const TPhaseButtonSpec (&specs)[N]) : specs_(specs) {}

  // Shows exactly the buttons of the mask: creates the missing, destroys the others.
  void Show(TWindow* owner, unsigned mask) {
    for (int i = 0; i < N; ++i) {
      if (mask & (1u << i)) {
        if (!buttons_[i]) {
          buttons_[i] =
              new TButton(owner, specs_[i].Id, specs_[i].Text, PhaseBtnX, specs_[i].Y, PhaseBtnWidth, PhaseBtnHeight);
          if (owner->HWindow) buttons_[i]->Create();
        }
      } else if (buttons_[i]) {
        platform::DeleteWindowObject(buttons_[i]);
        buttons_[i] = nullptr;
      }
    }
  }
  void Hide(TWindow* owner, unsigned mask) { Show(owner, Shown() & ~mask); }
  unsigned Shown() const {
    unsigned m = 0;
    for (int i = 0; i < N; ++i)
      if (buttons_[i]) m |= 1u << i;
    return m;
  }
  TButton* Get(int index) const { return buttons_[index]; }

 private:
  const TPhaseButtonSpec (&specs_)[N];
  TButton* buttons_[N] = {};
};
