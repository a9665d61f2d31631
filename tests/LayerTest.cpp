// The toolkit's layers include only downwards: the order is the table in platform/README.md.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Each layer and the layers it may include, itself and what those use in turn among them.
using Order = std::map<std::string, std::set<std::string>>;

// The rows "| `layer` | `used` `used` |" of the table.
Order ReadOrder(std::istream& readme) {
  // The whole line must match, so the heading, the |---| rule and prose that quotes a row are
  // passed over. The trailing \s* lets blanks or a carriage return follow the last bar.
  const std::regex row(R"(^\| `([a-z]+)` \|([^|]*)\|\s*$)");
  const std::regex name("`([a-z]+)`");
  Order order;
  for (std::string line; std::getline(readme, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, row)) continue;
    // Indexing makes the entry even when the second cell is empty, so a layer that uses nothing
    // still counts as listed.
    auto& uses = order[m[1]];
    // A named copy, because the iterator below keeps pointing into the string it searches.
    const std::string rest = m[2];
    for (std::sregex_iterator it(rest.begin(), rest.end(), name), end; it != end; ++it) {
      uses.insert((*it)[1]);
    }
  }
  // What a used layer uses may be included too.
  for (bool grew = true; grew;) {
    grew = false;
    for (auto& [layer, uses] : order) {
      // The copy limits a round to the names known at its start; names gained now are followed in
      // the next round. With forms using loop, loop using draw and draw using files, round one
      // gives forms draw, round two gives it files, and round three adds nothing and ends the
      // loop.
      const std::set<std::string> known = uses;
      for (const std::string& used : known) {
        const auto it = order.find(used);
        // A name used in some row but without a row of its own stays allowed and leads no further.
        if (it == order.end()) continue;
        for (const std::string& further : it->second) grew |= uses.insert(further).second;
      }
    }
  }
  // Added last and for every row, so files of one layer may include each other even if the row's
  // second cell is empty.
  for (auto& [layer, uses] : order) uses.insert(layer);
  return order;
}

// "" for the headers at the top of platform/, which every layer may include.
std::string LayerOf(const fs::path& relative) {
  // "Geometry.h" has one component and gives "", "low/posix/A.cpp" gives "low". The path must not
  // be empty, as the step past its first component needs one.
  auto first = relative.begin();
  return std::next(first) == relative.end() ? "" : first->string();
}

// Every include under `platform` that goes the wrong way, as "FILE:LINE: why".
std::vector<std::string> WrongWayIncludes(const fs::path& platform, const Order& order) {
  const std::regex include(R"(^\s*#\s*include\s*"platform/([^"]+)\")");
  std::vector<std::string> wrong;
  // Directory iteration has no fixed order; the sorted set gives the report a stable one, which
  // the test below compares as a list.
  std::set<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(platform)) {
    const auto ext = entry.path().extension();
    if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.insert(entry.path());
  }
  for (const fs::path& file : files) {
    const fs::path relative = fs::relative(file, platform);
    const std::string where = "platform/" + relative.generic_string();
    const std::string layer = LayerOf(relative);
    // Reported once per file, which is then not read. This also guarantees that order.at(layer)
    // below finds its row.
    if (!layer.empty() && !order.contains(layer)) {
      wrong.push_back(where + ":1: " + layer + " is not in the table of layers");
      continue;
    }
    std::ifstream in(file);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      const std::string target = LayerOf(fs::path(m[1].str()));
      if (target.empty()) continue;
      // The empty layer is tested first since it has no row to look up. A header at the top may
      // therefore include only other headers at the top.
      const bool allowed = !layer.empty() && order.at(layer).contains(target);
      if (!allowed) {
        wrong.push_back(where + ":" + std::to_string(number) + ": " +
                        (layer.empty() ? "the top of platform/" : layer) + " includes " + target +
                        " (platform/" + m[1].str() + ")");
      }
    }
  }
  return wrong;
}

Order OrderOf(const std::string& table) {
  std::istringstream in(table);
  return ReadOrder(in);
}

TEST(Layers, NoIncludeGoesUpwards) {
  const fs::path source = SHAROBROS_SOURCE_DIR;
  std::ifstream readme(source / "platform" / "README.md");
  ASSERT_TRUE(readme) << "platform/README.md";
  const Order order = ReadOrder(readme);
  // Adding or removing a layer means changing this count along with the table.
  ASSERT_EQ(order.size(), 5u) << "the table of layers in platform/README.md";
  for (const std::string& wrong : WrongWayIncludes(source / "platform", order)) {
    ADD_FAILURE() << wrong;
  }
}

TEST(Layers, TableGivesEachLayerWhatItUsesAndWhatThoseUse) {
  const Order order = OrderOf(
      "| layer | uses |\n|---|---|\n| `files` | |\n| `sound` | |\n| `draw` | `files` |\n"
      "| `loop` | `draw` |\n| `forms` | `loop` `sound` |\nnot | `a` | row\n");
  EXPECT_EQ(order.at("files"), (std::set<std::string>{"files"}));
  EXPECT_EQ(order.at("sound"), (std::set<std::string>{"sound"}));
  EXPECT_EQ(order.at("loop"), (std::set<std::string>{"draw", "files", "loop"}));
  EXPECT_EQ(order.at("forms"), (std::set<std::string>{"draw", "files", "forms", "loop", "sound"}));
  EXPECT_EQ(order.size(), 5u);
}

TEST(Layers, WrongWayIncludesAreNamedByFileAndLine) {
  testing_support::TempDir dir;
  const fs::path platform = dir.Path() / "platform";
  const auto write = [&](const std::string& name, const std::string& text) {
    fs::create_directories((platform / name).parent_path());
    testing_support::WriteBytes((platform / name).string(), text);
  };
  write("Geometry.h", "#pragma once\n");
  write("Bad.h", "#pragma once\n#include \"platform/low/A.h\"\n");
  write("low/A.h", "#include \"platform/Geometry.h\"\n#include <vector>\n");
  // Blanks around the # and a comment after the name must not hide an include, and a file in a
  // subdirectory belongs to the outermost one.
  write("low/posix/A.cpp", "// up\n  #  include \"platform/high/B.h\"  // no\n");
  write("high/B.cpp", "#include \"platform/high/B.h\"\n#include \"platform/low/A.h\"\n");
  write("high/B.h", "#include \"platform/side/C.h\"\n");
  write("side/C.h", "");
  write("stray/D.h", "");
  const Order order = OrderOf("| `low` | |\n| `high` | `low` |\n| `side` | |\n");
  EXPECT_EQ(WrongWayIncludes(platform, order),
            (std::vector<std::string>{
                "platform/Bad.h:2: the top of platform/ includes low (platform/low/A.h)",
                "platform/high/B.h:1: high includes side (platform/side/C.h)",
                "platform/low/posix/A.cpp:2: low includes high (platform/high/B.h)",
                "platform/stray/D.h:1: stray is not in the table of layers",
            }));
}

}  // namespace
