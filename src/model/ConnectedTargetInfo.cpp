// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ConnectedTargetInfo.h"

namespace zpx {

List ConnectedTargetInfo::placeholderKey() {
  // Nine entries, matching the initial Info_T_key_number of 9.
  return makeList(std::vector<ListEntry>(9, ListEntry{std::string("n")}));
}

const std::array<std::string_view, 71>& ConnectedTargetInfo::fieldNames() {
// Stringizes each Name in list order; more than 71 fields fails to compile, fewer leaves trailing
// empty names.
#define ZPX_RECORD_NAME(Kind, Name, Setter, Initial) #Name,
  static const std::array<std::string_view, 71> names{ZPX_CONNECTED_TARGET_INFO_FIELDS(ZPX_RECORD_NAME)};
#undef ZPX_RECORD_NAME
  return names;
}

}  // namespace zpx
