// The tools that make the data files: the same sources give the same bytes, and a fault in a source
// stops the tool with the file, the line and the reason.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/data/BuiltFiles.h"
#include "tools/MapTables.h"

namespace fs = std::filesystem;

namespace {

// Runs a tool, its standard error going to a file; returns the exit status and the message.
int RunTool(const std::string& command, std::string* message) {
  // Each run overwrites the same file, because `2>` truncates it, so the message holds only what
  // this run wrote.
  fs::path err = mgtest::WorkDir() / "stderr.txt";
  // The value is what std::system returns, whose encoding depends on the platform, so callers
  // compare it with zero and nothing else.
  int rc = std::system((command + " 2>\"" + err.string() + "\"").c_str());
  std::ifstream in(err);
  std::stringstream text;
  text << in.rdbuf();
  *message = text.str();
  return rc;
}

// Keeps a path with spaces in it a single argument of the command line. The path itself must hold
// no quotation mark.
std::string Quote(const fs::path& p) { return "\"" + p.string() + "\""; }

// Gives a case its own sources to damage, so the real ones stay untouched. Overwriting existing
// files also undoes the edit the case before made in the same folder.
fs::path CopySources() {
  fs::path src = mgtest::WorkDir() / "src";
  fs::copy(MG_DATA_SOURCES, src, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  return src;
}

// Replaces the first line holding `find` by `replace`; returns its 1-based number.
int EditLine(const fs::path& file, const std::string& find, const std::string& replace) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  std::string line;
  int found = 0;
  while (std::getline(in, line)) {
    // `found` is both the flag and the result: while it is 0 no line has matched, and later
    // matches are left as they are. With four lines already stored, a match gives 5.
    if (!found && line.find(find) != std::string::npos) {
      found = int(lines.size()) + 1;
      // The whole line goes, not just the matched text, so a replacement must spell out the full
      // new line.
      line = replace;
    }
    lines.push_back(line);
  }
  // The same file is truncated and rewritten next, so reading has to be finished and the file
  // closed first.
  in.close();
  std::ofstream out(file, std::ios::trunc);
  for (const std::string& l : lines) out << l << "\n";
  // Still 0 when no line matched, which the caller must treat as a failure: the file then keeps
  // its old lines.
  return found;
}

}  // namespace

// Builds the files anew in the work folder and compares them byte for byte with those in the data
// folder. A tool that fails ends the test at once, with its message, before anything is compared.
TEST(DataTools, TheSameSourcesGiveTheSameBytes) {
  fs::path out = mgtest::WorkDir() / "out";
  std::string msg;
  ASSERT_EQ(RunTool(Quote(MG_MAKE_TERRAIN) + " " + Quote(MG_DATA_SOURCES) + " " + Quote(out / "mossgrov.ter"), &msg), 0) << msg;
  ASSERT_EQ(RunTool(Quote(MG_MAKE_UNITS) + " " + Quote(MG_DATA_SOURCES) + " " + Quote(out / "mgunit.dat"), &msg), 0) << msg;
  std::vector<std::string> files = {"mossgrov.ter", "mgunit.dat"};
  for (const char* scen : mapdata::kScenarioNames) {
    std::string name = std::string("ScenData/") + scen + ".DAT";
    ASSERT_EQ(RunTool(Quote(MG_MAKE_SCENARIO) + " " + Quote(MG_DATA_SOURCES) + " " + scen + " " + Quote(out / name), &msg), 0)
        << msg;
    files.push_back(name);
  }
  ASSERT_EQ(RunTool(Quote(MG_MAKE_MAP) + " " + Quote(MG_DATA_SOURCES) + " " + Quote(out / "Mossgrov.bmp"), &msg), 0) << msg;
  files.push_back("Mossgrov.bmp");
  // This tool takes only the output folder, no sources, and writes its files under their own
  // names; the list below names those to compare.
  ASSERT_EQ(RunTool(Quote(MG_MAKE_BITMAPS) + " " + Quote(out), &msg), 0) << msg;
  for (const char* f : {"outline15.bmp", "nhm7.bmp", "germsym.bmp", "rusunitbm.bmp", "hsmask3.bmp", "banner.bmp", "mossgrove.ico"})
    files.push_back(f);
  for (const std::string& f : files) {
    std::vector<std::uint8_t> again = datacheck::ReadWhole(out / f);
    // ReadWhole gives an empty vector for a file it cannot open, so without this check two missing
    // files would count as equal.
    EXPECT_FALSE(again.empty()) << f;
    EXPECT_EQ(again, datacheck::ReadWhole(mgtest::DataDir() / f)) << f;
  }
}

TEST(DataTools, AFaultySourceStopsTheToolAtItsLine) {
  struct Case {
    const char* file;
    const char* find;
    const char* replace;
    const char* tool;
    const char* reason;
  };
  const Case cases[] = {
      {"terrain.txt", "B...w....f.fffffffffmffmfffM", "B...w....f.fffffffffmffmfff", "terrain", "has 27 columns"},
      {"countries.txt", "GGGG-GRRRRRRRRRRRRRRRRRRRRRR", "GGGG-QRRRRRRRRRRRRRRRRRRRRRR", "terrain", "unknown country 'Q'"},
      {"countries.txt", "GGGG-GRRRRRRRRRRRRRRRRRRRRRR", "GGGGGGRRRRRRRRRRRRRRRRRRRRRR", "terrain", "has a country"},
      {"hexsides.txt", "rail Memel-Konigsberg:", "rail Memel-Konigsberg: 6,5 5,8", "terrain", "are not neighbours"},
      {"hexsides.txt", "strait Kerch:", "strait Kerch: 9,20/9", "terrain", "is no hexside"},
      {"hexsides.txt", "strait Kerch:", "strait Kerch: 9,19/1", "terrain", "does not lie between two land hexes"},
      {"hexsides.txt", "rail Memel-Konigsberg:", "rail Memel-Konigsberg: 2,4 1,5", "terrain", "from another hex than its inner hex"},
      {"units.txt", "\"AG North\"", "G 53 \"AG North\" HQ - 3 - 104", "units", "no city row or area of this side"},
      {"units.txt", "\"Stavka\"", "S 64 \"Stavka\" HQ supreme 3 - 10", "units", "more than it holds"},
      {"units.txt", "\"Stavka\"", "S 64 \"StavkaHQ1\" HQ supreme 3 - 31", "units", "1 to 8 characters"},
      {"units.txt", "\"OKH\"", "G 52 \"OKH\" HQ supreme 4 - 100", "units", "steps must be 1 to 3"},
      {"units.txt", "\"Rom 4 A\"", "G 38 \"Rom 4 A\" Inf - 4 - 103", "units", "satellite units"},
      {"scenarios/Sum41.txt", "~~~~~~~~~-----sss~~~~-ssssss", "s~~~~~~~~-----sss~~~~-ssssss", "scenario", "water must be '~'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.reason);
    // An output left by an earlier case would make the last check of this one fail. Removing a
    // file that does not exist is no error.
    fs::remove(mgtest::WorkDir() / "bad.out");
    fs::path src = CopySources();
    int line = EditLine(src / c.file, c.find, c.replace);
    // A `find` text that no longer occurs in the source would leave it faultless, so the case
    // stops here instead of blaming the tool.
    ASSERT_GT(line, 0);
    std::string tool = std::string(c.tool) == "terrain" ? MG_MAKE_TERRAIN
                       : std::string(c.tool) == "units" ? MG_MAKE_UNITS
                                                        : MG_MAKE_SCENARIO;
    // The scenario tool takes the scenario's name between the source folder and the output; the
    // other two take just the two paths.
    std::string args = Quote(src) + (std::string(c.tool) == "scenario" ? " Sum41 " : " ") + Quote(mgtest::WorkDir() / "bad.out");
    std::string msg;
    EXPECT_NE(RunTool(Quote(tool) + " " + args, &msg), 0);
    EXPECT_NE(msg.find((src / c.file).string() + ":" + std::to_string(line) + ":"), std::string::npos) << msg;
    EXPECT_NE(msg.find(c.reason), std::string::npos) << msg;
    // A tool that stops on a fault must leave no output behind, not even a partial one.
    EXPECT_FALSE(fs::exists(mgtest::WorkDir() / "bad.out"));
  }
}
