// Builds "mossgrov.ter" from data/terrain.txt, countries.txt and hexsides.txt.
// Usage: mg_make_terrain <source folder> <output file>

#include "tools/MapSource.h"
#include "tools/SourceText.h"

int main(int argc, char** argv) {
  if (argc != 3) mapdata::FailTool("usage: mg_make_terrain <source folder> <output file>");
  mapdata::MapSource map(argv[1]);
  mapdata::WriteFileOrFail(argv[2], map.TerrainFile());
  return 0;
}
