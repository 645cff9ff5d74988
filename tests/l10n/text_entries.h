// The text table as data, one row per text or plural form, generated from src/l10n/texts.tsv
// into the tests that check the table.
#pragma once

#include <span>

namespace tarvolin {

struct TextEntry {
    const char *name;
    const char *form;       // empty for a plain text
    const char16_t *english;
    const char16_t *russian;
    const char *sense;      // empty unless two entries share their English
};

std::span<const TextEntry> textEntries();

} // namespace tarvolin
