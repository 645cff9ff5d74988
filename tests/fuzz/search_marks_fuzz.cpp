// The marks of a search hit on arbitrary text and words: in order, apart, inside the text and
// each as long as the words. The first byte splits the rest into the text and the words, and
// picks UTF-8 or raw UTF-16 for both.
#include "fuzz_support.h"

#include "ui/search/marked_text.h"

using namespace tarvolin;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const bool utf16 = data[0] & 1;
    const char *rest = reinterpret_cast<const char *>(data + 1);
    const qsizetype length = qsizetype(size - 1);
    const qsizetype split = length == 0 ? 0 : (data[0] >> 1) % (length + 1);
    const QString text = fuzz::text(rest, length - split, utf16);
    const QString query = fuzz::text(rest + length - split, split, utf16);
    qsizetype done = 0;
    for (const MarkedRange &range : markedRanges(text, query)) {
        fuzz::require(range.start >= done && range.length > 0 && range.start + range.length <= text.size(),
                      "marks overlap or leave their text");
        fuzz::require(range.length == query.size(), "a mark not as long as the words");
        done = range.start + range.length;
    }
    return 0;
}
