// The terminal front end's string table: English texts for the "str_..."
// keys of the window. A key the table lacks reads as the key itself.
#pragma once

#include <string>

namespace zpx::terminal {

std::string englishText(const std::string& key);

}  // namespace zpx::terminal
