#pragma once
// The scripted player's commands of the line protocol, for a copy run by a two-copy game:
//
//   play <seed> <realMs>   ok <ended <code>|wait|idle|busy> <what was played>
//       Plays what this copy's player must do now (the deployment, production, activation, movement,
//       mobilization and combat windows of the local side, the save dialog, the order and weather
//       boxes) until the copy waits for the other copy (wait), its replay and phases stand still
//       (idle), the program ended, or realMs of real time passed (busy). While this copy waits, it
//       runs what arrives from the other copy. The first call sets the player's seed.
//   phase                  ok <kind|none> <mine 0|1> <step> <phasing> <local> <turn>
//   phaselog <from>        ok <index> <key> <hashes> | ...   the state after each phase, from index on
//       <key> is "T<turn>-<phase>-<side>", the phasing side's number; <hashes> the shared sections'
//       hashes (hexes,stacks,units,sides,date). Each entry is added to states/phases.txt in the working
//       folder as "<key> <hashes>", and its dump of those sections written to states/<key>.txt (the last
//       40 are kept), so both outlive the program. " FATAL <box>" ends play's answer after a "Fatal" box.
//   boxes <from>           ok <caption: text> | ...            the boxes shown (answered by the player)
//   terminal               ok | error ...   F5 in the open phase window (the terminal window)
//   rss                    ok <VmHWM kB> <VmRSS kB>

void AddPlayerCommands();
