#pragma once
// The start of a game.

// Whether WM_STARTGAME opens the campaign at its start. Tests of the windows alone turn it off and
// build what they need themselves.
inline bool OpenCampaignAtStart = true;
