#pragma once
// The start of a game, behind WM_STARTGAME: "Startup Options", the saved game of a resume, the
// connection of a live game, the loaders in their order, the child windows, the move files of a PBEM
// game, the resume message and the first WM_NEXTPHASE.

#include <cstdint>
#include <string>

// Whether WM_STARTGAME runs the start-up. Tests of the windows alone turn it off and build what they
// need themselves.
inline bool OpenCampaignAtStart = true;

// After LoadGameHeader: why the saved game cannot be resumed although its fields are in range (a step
// no save holds, a PBEM move-file kind that does not fit), or null.
const char* SavedGameRefusal();
// The side a resumed step acts for, as the resume message names it.
std::int16_t ResumeSideOf(std::int16_t step);
// The resume message of the current (resumed) game.
std::string ResumeMessage();
