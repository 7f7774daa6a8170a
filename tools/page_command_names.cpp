// zorv-page-command-names <out.js>
// Writes the page commands' names, taken from the command table
// (src/core/commands/page_commands.hpp), as the page script that hands them
// to the page scripts which send them: a frozen object, keyed by the name in
// upper case (download_file -> DOWNLOAD_FILE), in the window property
// __ZORV_PAGE_COMMANDS__. Each script that takes the names deletes the
// property at once, before any script of the page runs.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <tuple>

#include "core/commands/page_commands.hpp"

namespace {

// One line per row of the table, in its order. A name must be a plain
// command name (lower-case letters, digits, underscores): it goes into the
// script as written.
template <typename... Row>
bool entries(std::tuple<Row...>*, std::string& out) {
  auto add = [&out](std::string_view name) {
    std::string key;
    for (char c : name) {
      unsigned char u = static_cast<unsigned char>(c);
      if (!(std::islower(u) || std::isdigit(u) || c == '_')) {
        std::fprintf(stderr, "zorv-page-command-names: '%.*s' is no plain command name\n",
                     static_cast<int>(name.size()), name.data());
        return false;
      }
      key += static_cast<char>(std::toupper(u));
    }
    out += "    " + key + ": '" + std::string(name) + "',\n";
    return true;
  };
  return (add(Row::kName) && ...);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zorv-page-command-names <out.js>\n");
    return 2;
  }
  std::string body;
  if (!entries(static_cast<zorv::page_commands::Table*>(nullptr), body)) {
    return 1;
  }
  std::string text =
      "// Made at build time from the page-command table (src/core/commands/page_commands.hpp)\n"
      "// by tools/page_command_names.cpp: do not edit. The names of the page commands,\n"
      "// for the page scripts that send them; see src/scripts/scripts.list.\n"
      "(function () {\n"
      "  'use strict';\n"
      "\n"
      "  var names = Object.assign(Object.create(null), {\n" +
      body +
      "  });\n"
      "  Object.defineProperty(window, '__ZORV_PAGE_COMMANDS__', { value: Object.freeze(names), configurable: true "
      "});\n"
      "})();\n";
  std::string tmp = std::string(argv[1]) + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
      std::fprintf(stderr, "zorv-page-command-names: cannot write %s\n", tmp.c_str());
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), argv[1]) != 0) {
    std::perror("zorv-page-command-names: rename");
    return 1;
  }
  return 0;
}
