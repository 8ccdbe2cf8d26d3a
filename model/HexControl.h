#pragma once
// Who controls each hex, and the refresh of the supply sources.

// The control pass; ends by rebuilding both rail nets and the sea supply.
void HexControlChk();
// Exit-zone holders, then both rail nets and the sea supply; hex control stays.
void RecalcSupplySources();
