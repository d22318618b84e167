// Includes point one way: each folder of the program may include only the folders below it
// (shell -> scripting -> engine -> mapsets -> platform; the controls over controls/common and
// the platform alone). A new include running upwards fails here, naming the file and the line.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct FolderRule {
  std::string folder;                // a folder of the tree, with its trailing slash
  std::vector<std::string> may;      // what its files may include, by folder prefix
};

const std::vector<std::string> kMapSetCore = {"platform/", "mapsets/options/", "mapsets/model/", "mapsets/io/",
                                              "mapsets/gridding/", "mapsets/export/"};

std::vector<std::string> Plus(std::vector<std::string> base, std::initializer_list<std::string> more) {
  base.insert(base.end(), more);
  return base;
}

// Most specific folder first.
const std::vector<FolderRule>& Rules() {
  static const std::vector<FolderRule> rules = {
      {"platform/", {"platform/"}},
      {"controls/",
       {"controls/", "platform/automation/", "platform/stats/", "platform/text/", "platform/parallel/",
        "platform/memory/", "platform/files/"}},
      {"mapsets/options/", {"platform/", "mapsets/options/"}},
      {"mapsets/model/", {"platform/", "mapsets/options/", "mapsets/model/"}},
      {"mapsets/io/", {"platform/", "mapsets/options/", "mapsets/model/", "mapsets/io/"}},
      {"mapsets/gridding/", {"platform/", "mapsets/options/", "mapsets/model/", "mapsets/io/", "mapsets/gridding/"}},
      {"mapsets/export/", kMapSetCore},
      {"mapsets/ui/", Plus(kMapSetCore, {"mapsets/ui/"})},
      {"engine/", Plus(kMapSetCore, {"controls/common/", "engine/"})},
      {"scripting/core/", Plus(kMapSetCore, {"controls/common/", "engine/", "scripting/core/"})},
      {"scripting/", Plus(kMapSetCore, {"mapsets/ui/", "controls/common/", "engine/", "scripting/"})},
      {"shell/", Plus(kMapSetCore, {"mapsets/ui/", "controls/common/", "engine/", "scripting/", "shell/"})},
  };
  return rules;
}

const FolderRule* RuleFor(const std::string& file) {
  for (const FolderRule& rule : Rules())
    if (file.starts_with(rule.folder)) return &rule;
  return nullptr;
}

bool Allowed(const FolderRule& rule, const std::string& included) {
  // Only paths from the tree root are the tree's own: <QString>, "gtest/gtest.h" and the like
  // are not.
  if (!RuleFor(included)) return true;
  for (const std::string& prefix : rule.may)
    if (included.starts_with(prefix)) return true;
  return false;
}

// "file:line includes path" for every include of the tree's files under Top (all of them when
// empty) that its folder may not make; files are named from the tree's root, as the rules are.
std::vector<std::string> UpwardIncludes(const fs::path& root, const std::string& top = {}) {
  static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(top.empty() ? root : root / top)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    const std::string relative = fs::relative(entry.path(), root).generic_string();
    const FolderRule* rule = RuleFor(relative);
    if (!rule) continue;
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch m;
      if (std::regex_search(line, m, include) && !Allowed(*rule, m[1].str()))
        found.push_back(relative + ":" + std::to_string(number) + " includes " + m[1].str());
    }
  }
  return found;
}

TEST(IncludeLayers, NoFolderIncludesOneAboveIt) {
  const fs::path root = QUORVAN_SOURCE_DIR;
  std::vector<std::string> found;
  for (const char* top : {"platform", "controls", "mapsets", "engine", "scripting", "shell"}) {
    std::vector<std::string> more = UpwardIncludes(root, top);
    found.insert(found.end(), more.begin(), more.end());
  }
  for (const std::string& f : found) ADD_FAILURE() << f;
  EXPECT_TRUE(found.empty());
}

TEST(IncludeLayers, UpwardIncludesOfAFixtureTreeAreFound) {
  // A small tree with one include of each kind: only the upward ones are reported.
  const fs::path root = fs::temp_directory_path() / ("qv-layers-" + std::to_string(::getpid()));
  struct File {
    const char* path;
    const char* text;
  } files[] = {
      {"mapsets/ui/A.cpp", "#include \"mapsets/ui/A.h\"\n#include <QString>\n  # include \"engine/GridMath.h\"\n"},
      {"mapsets/model/B.h", "#include \"mapsets/io/MapFile.h\"\n#include \"mapsets/options/Color.h\"\n"},
      {"engine/C.cpp", "#include \"scripting/core/Script.h\"\n#include \"controls/common/Varray.h\"\n"},
      {"controls/slope/D.cpp", "#include \"mapsets/model/Grid.h\"\n#include \"platform/text/NumberText.h\"\n"},
      {"shell/gridio/E.cpp", "#include \"engine/OperationRun.h\"\n#include \"mapsets/ui/ProgressForm.h\"\n"},
      {"mapsets/ui/F.txt", "#include \"shell/main/MainForm.h\"\n"},
  };
  for (const File& f : files) {
    fs::create_directories((root / f.path).parent_path());
    std::ofstream(root / f.path) << f.text;
  }
  std::vector<std::string> found = UpwardIncludes(root);
  fs::remove_all(root);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"controls/slope/D.cpp:1 includes mapsets/model/Grid.h",
                                             "engine/C.cpp:1 includes scripting/core/Script.h",
                                             "mapsets/model/B.h:1 includes mapsets/io/MapFile.h",
                                             "mapsets/ui/A.cpp:3 includes engine/GridMath.h"}));
}

}  // namespace
