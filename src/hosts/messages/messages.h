#pragma once
// The native hosts' own messages (usage, help, errors) in the reader's
// language, through gettext: the English texts are the message ids, and a
// catalogue built from po/<language>.po gives them in another language. The
// program's lessons are Japanese whatever the locale; these are not theirs.
#include <initializer_list>
#include <string>
#include <string_view>

namespace kiseki {

// Takes the reader's locale for messages (LC_MESSAGES only: numbers are read and
// written alike in every locale, and the messages come in UTF-8) and finds
// the catalogues: in the build tree for a program of the build tree, beside
// the program where it is installed, else where the build installs them.
// Before this, and where no catalogue matches, every message is in English.
void use_readers_language();

// Marks a text for the catalogues where it is defined, to be given to
// translated() where it is shown.
constexpr const char* to_translate(const char* english) { return english; }

// `english` in the reader's language, or as it is.
const char* translated(const char* english);

// `pattern` with each "%s" replaced by the next of `values`, in order.
std::string filled(std::string_view pattern, std::initializer_list<std::string_view> values);

}  // namespace kiseki
