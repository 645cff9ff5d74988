// The input rules of the code and username fields: what a user types or pastes is filtered,
// never refused whole.
#pragma once

#include "ui/sign_in/text_edit.h"

namespace tarvolin {

// Only the digits, at most `limit` of them: pasting «123 456» leaves «123456».
TextEdit keepDigits(const TextEdit &edit, int limit);

// Only Latin letters, digits, "." and "_", lower-cased.
TextEdit usernameCharacters(const TextEdit &edit);

} // namespace tarvolin
