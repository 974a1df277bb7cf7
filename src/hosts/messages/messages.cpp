#include "hosts/messages/messages.h"

#include <libintl.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <system_error>

namespace kiseki {
namespace {

constexpr const char* kDomain = "kiseki";

// Whether `path` lies inside `folder` (both absolute and normal).
bool lies_in(const std::filesystem::path& path, const std::filesystem::path& folder) {
  const auto [end, unused] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return end == folder.end();
}

// The catalogues' folder: for a program of the build tree, the one the build
// makes them in (nothing is installed yet); else KISEKI_RELATIVE_LOCALEDIR
// from the program's own folder, so that an installed tree finds its own
// wherever it was put; else the folder the build installs them into.
std::string locale_folder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path build_tree = std::filesystem::path(KISEKI_BUILD_TREE).lexically_normal();
    if (lies_in(program.lexically_normal(), build_tree) && std::filesystem::is_directory(KISEKI_BUILD_LOCALEDIR, error))
      return KISEKI_BUILD_LOCALEDIR;
    const std::filesystem::path beside = program.parent_path() / KISEKI_RELATIVE_LOCALEDIR;
    if (std::filesystem::is_directory(beside, error)) return beside.lexically_normal().string();
  }
  return KISEKI_LOCALEDIR;
}

}  // namespace

// Only the messages' category: the character type stays "C", so that Xlib
// still names the window in UTF8_STRING (a UTF-8 LC_CTYPE makes it write
// WM_NAME in a type that tools such as xdotool cannot read), and nothing else
// the programs write depends on the locale. The catalogue is handed over in
// UTF-8 whatever LC_CTYPE says.
void use_readers_language() {
  std::setlocale(LC_MESSAGES, "");
  bindtextdomain(kDomain, locale_folder().c_str());
  bind_textdomain_codeset(kDomain, "UTF-8");
}

const char* translated(const char* english) { return dgettext(kDomain, english); }

std::string filled(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string text;
  const auto* value = values.begin();
  for (std::size_t k = 0; k < pattern.size(); ++k) {
    if (pattern.compare(k, 2, "%s") == 0 && value != values.end()) {
      text += *value++;
      ++k;
    } else {
      text += pattern[k];
    }
  }
  return text;
}

}  // namespace kiseki
