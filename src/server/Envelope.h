// The update server's text envelope: Base64 of UTF-8 text whose fields are
// separated by "$".
//
// An absent body, or one that is not ASCII, reads as empty text, which
// splits into one empty field: an unreachable server and an error page thus
// both look like an answer with a single empty field.
#pragma once

#include "server/Utf8.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Values.h"

namespace zpx {

// Splits at every `separator`; empty fields are kept, nothing is trimmed.
// Empty text gives one empty field.
std::vector<std::string> splitFields(std::string_view text, char separator);

// The envelope's fields. Throws ServerFailure (NotText) when the decoded
// payload is not UTF-8 text.
std::vector<std::string> decodeEnvelope(const std::optional<Bytes>& body);

// fields[index]; throws ServerFailure (FieldMissing) past the end.
const std::string& fieldAt(const std::vector<std::string>& fields, std::size_t index);

}  // namespace zpx
