#pragma once
// The game's own commands of the driver's line protocol (--drive), for tests that run two copies:
//
//   state                   ok hexes=<hash> stacks=... step=...   a digest of what both copies share
//   state dump <section>    ok <record> <field> <bytes> | ...     the section's fields
//   step                    ok <game step>
//   waitstep <ms> <step>    ok | error timeout                    until the sequencer reaches the step
//   movefile                ok <name> | none                      the outgoing move file of this run
//   frames                  ok <sent> <received>                  the live link's frames (0 0 without one)
//   frame                   ok <hwnd> | none                      the main frame, whose menu "menu" takes

//   frame                   ok <hwnd> | none                      the main frame, whose menu "menu" takes
//   session                 ok <port> <peer 0|1>                  the live session (its port when hosting)
//   chat                    ok <history> | none        the chat window's text, line ends as '|'
//
// Under the driver a copy's virtual clock stands still while its message waits for the other copy's
// answer (a real-time moment at most), so frames in transit never time out.

void AddGameLineCommands();
